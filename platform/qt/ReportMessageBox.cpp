#include "platform/qt/ReportMessageBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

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

}  // namespace

QAbstractButton* SetUpReportBox(QMessageBox& box, const ReportBox& report)
{
    box.setIcon(report.icon == ReportBox::Icon::Warning ? QMessageBox::Warning
                                                        : QMessageBox::Information);
    // The texts name paths and lines of files, which may look like markup.
    box.setTextFormat(Qt::PlainText);
    const QFontMetrics metrics = box.fontMetrics();
    const QString label = report.pathLabel + u' ';
    const QString shortPath = metrics.elidedText(report.path, Qt::ElideMiddle,
                                                 TextWidth(box) - metrics.horizontalAdvance(label));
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
    return extra;
}
