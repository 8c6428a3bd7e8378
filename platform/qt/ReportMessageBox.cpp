#include "platform/qt/ReportMessageBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// QMessageBox keeps a box of long text at half the screen's width, at most
// 500 pixels, and wraps the text in what is left beside the icon: a path
// shortened to that width stays one line.
constexpr int LongTextBoxWidth = 500;

int TextWidth(const QMessageBox& box)
{
    int width = LongTextBoxWidth;
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() / 2);
    const auto* grid = qobject_cast<const QGridLayout*>(box.layout());
    const auto* text = box.findChild<const QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !text)
        return width;
    const QMargins margins = grid->contentsMargins();
    width -= margins.left() + margins.right();
    int row = 0;
    int textColumn = 0;
    int span = 0;
    grid->getItemPosition(grid->indexOf(text), &row, &textColumn, &span, &span);
    // What stands left of the text: the icon and the space beside it.
    for (int index = 0; index < grid->count(); ++index) {
        int column = 0;
        int columns = 0;
        grid->getItemPosition(index, &row, &column, &span, &columns);
        if (column + columns <= textColumn)
            width -=
                grid->itemAt(index)->sizeHint().width() + std::max(grid->horizontalSpacing(), 0);
    }
    return width;
}

// A report taller than half the screen scrolls in its box, so that the box
// and its buttons stay on the screen.
int TallestText(const QMessageBox& box)
{
    const QScreen* screen = box.screen();
    return screen ? screen->availableGeometry().height() / 2 : 400;
}

// QMessageBox grows with its text and lets nothing scroll: a tall text is
// shown in a label of its own in a scroll area in the text's place, its
// lines wrapped at the width that QMessageBox gives a long text.
void LetTallTextScroll(QMessageBox& box, int textWidth)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* qtLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const int tallest = TallestText(box);
    if (!grid || !qtLabel
        || box.fontMetrics()
                .boundingRect(QRect(0, 0, textWidth, 0), Qt::TextWordWrap, box.text())
                .height()
            <= tallest)
        return;

    auto* text = new QLabel(box.text());
    text->setObjectName(QStringLiteral("report_text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(qtLabel->textInteractionFlags());
    text->setToolTip(qtLabel->toolTip());
    text->setAccessibleName(qtLabel->accessibleName());

    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("report_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::StrongFocus);
    scroll->setWidget(text);
    scroll->setFixedSize(textWidth + scroll->verticalScrollBar()->sizeHint().width(), tallest);

    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(grid->indexOf(qtLabel), &row, &column, &rows, &columns);
    qtLabel->hide();
    grid->addWidget(scroll, row, column, rows, columns);
}

}  // namespace

QAbstractButton* SetUpReportBox(QMessageBox& box, const ReportBox& report)
{
    box.setIcon(report.icon == ReportBox::Icon::Warning ? QMessageBox::Warning
                                                        : QMessageBox::Information);
    // The texts name paths and lines of files, which may look like markup.
    box.setTextFormat(Qt::PlainText);
    const QFontMetrics metrics = box.fontMetrics();
    const QString label = report.pathLabel + u' ';
    const int textWidth = TextWidth(box);
    const QString shortPath = metrics.elidedText(report.path, Qt::ElideMiddle,
                                                 textWidth - metrics.horizontalAdvance(label));
    // The headline stands apart from what it sums up.
    const auto text = [&](const QString& path) {
        QStringList lines{report.headline, QString()};
        if (!path.isEmpty())
            lines.append(label + path);
        lines.append(report.lines);
        return lines.join(u'\n');
    };
    box.setText(text(shortPath));
    if (shortPath != report.path) {
        if (auto* textLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            textLabel->setToolTip(text(report.path));
            textLabel->setAccessibleName(text(report.path));
        }
    }
    if (!report.details.isEmpty())
        box.setDetailedText(report.details);

    QAbstractButton* ok = box.addButton(QMessageBox::Ok);
    ok->setText(QCoreApplication::translate("MessageBox", "OK"));
    QAbstractButton* extra = nullptr;
    if (!report.extraButton.isEmpty())
        extra = box.addButton(report.extraButton, QMessageBox::ActionRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(ok));
    box.setEscapeButton(ok);
    LetTallTextScroll(box, textWidth);
    // The box opens on OK, also where a scrolling text comes first.
    ok->setFocus();
    return extra;
}
