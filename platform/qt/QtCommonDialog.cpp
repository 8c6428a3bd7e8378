#include "platform/qt/QtCommonDialog.h"

#include "platform/qt/GermanFileDetails.h"
#include "platform/qt/NameFilters.h"

#include <QDir>
#include <QFileDialog>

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
    ShowGermanFileDetails(dialog);
    // Of the flags only this one has a counterpart in QFileDialog.
    dialog.setFileMode((flags_ & CommonDialogFlag::FileMustExist) ? QFileDialog::ExistingFile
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
    // A full path opens the dialog in the file's folder with its name
    // filled in; a bare name is filled in for the initial folder.
    dialog.selectFile(QDir::fromNativeSeparators(fileName_));
}
