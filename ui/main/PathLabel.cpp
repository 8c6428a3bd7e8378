#include "ui/main/PathLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

PathLabel::PathLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

// Where QLabel puts a left-aligned line: inside frame and margin, indented
// by half an "x" when framed.
QRect PathLabel::TextRect() const
{
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int textIndent = indent();
    if (textIndent < 0 && frameWidth() > 0)
        textIndent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (textIndent > 0)
        area.setLeft(area.left() + textIndent);
    return area;
}

namespace {

// The path as a tooltip that wraps instead of running across the screen:
// Qt wraps a rich-text tooltip at a readable width, and a break is allowed
// after every separator, as a path has few blanks to break at. Blanks stay
// as they are; names that look like markup show as they are spelled.
QString WrappingToolTip(const QString& path)
{
    constexpr QChar BreakHere(0x200B);  // zero-width space
    QString html = path.toHtmlEscaped();
    html.replace(QLatin1Char('/'), QStringLiteral("/") + BreakHere);
    html.replace(QLatin1Char('\\'), QStringLiteral("\\") + BreakHere);
    return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(html);
}

}  // namespace

bool PathLabel::event(QEvent* event)
{
    // The tooltip is the label's text at the moment it is asked for, so it
    // follows every change of the path.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), WrappingToolTip(text()),
                           this);
        return true;
    }
    return QLabel::event(event);
}

void PathLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect textRect = TextRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, textRect.width());
    style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter, palette(),
                          isEnabled(), shown, foregroundRole());
}
