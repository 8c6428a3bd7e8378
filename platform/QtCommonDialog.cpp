#include "QtCommonDialog.h"

#include "NameFilters.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

void QtCommonDialog::ShowOpen()
{
    QFileDialog dialog(owner_);
    Prepare(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        if (cancelError_)
            throw DialogCancelled();
        return;
    }
    fileName_ = QDir::toNativeSeparators(dialog.selectedFiles().value(0));
}

void QtCommonDialog::Prepare(QFileDialog& dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((flags_ & FileMustExist) ? QFileDialog::ExistingFile
                                                : QFileDialog::AnyFile);
    dialog.setWindowTitle(title_);
    // The descriptions are shown as the caller wrote them; the patterns that
    // Qt needs ride along hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = NameFiltersFromFilterList(filter_);
    dialog.setNameFilters(filters);
    if (filterIndex_ >= 1 && filterIndex_ <= filters.size())
        dialog.selectNameFilter(filters[filterIndex_ - 1]);
    if (!initDir_.isEmpty())
        dialog.setDirectory(initDir_);
    OfferFileName(dialog);
}

// A file name that names an existing file opens the dialog at that file.
// Any other name, such as a path relative to the site's root, is offered as
// typed text in the initial folder, where the dialog resolves it on accept.
void QtCommonDialog::OfferFileName(QFileDialog& dialog) const
{
    const QFileInfo file(fileName_);
    if (file.isAbsolute() && file.isFile()) {
        dialog.selectFile(file.absoluteFilePath());
        return;
    }
    QString typed = QDir::fromNativeSeparators(fileName_);
    while (typed.startsWith(u'/'))
        typed.remove(0, 1);
    dialog.selectFile(typed);
}
