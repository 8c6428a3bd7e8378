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

bool PathLabel::event(QEvent* event)
{
    // The tooltip is the label's text at the moment it is asked for, so it
    // follows every change of the path.
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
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
