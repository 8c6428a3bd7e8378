/*
 * Rewrites the display text of the size and date columns of a QFileSystemModel in German, and
 * passes other roles, other columns and any other source model through unchanged;
 * ShowGermanFileDetails puts it on a dialog.
 */
#include "platform/qt/GermanFileDetails.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace {

// The columns of QFileSystemModel.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

}  // namespace

QVariant GermanFileDetails::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files)
        return QIdentityProxyModel::data(index, role);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The file queries need the source model's index, not the proxy's.
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case SizeColumn:
        // Folders show no size.
        if (files->isDir(source))
            break;
        return german.formattedDataSize(files->size(source));
    case DateColumn: return german.toString(files->lastModified(source), QLocale::ShortFormat);
    default: break;
    }
    return QIdentityProxyModel::data(index, role);
}

void ShowGermanFileDetails(QFileDialog& dialog)
{
    // The dialog becomes the proxy's parent and so deletes it.
    dialog.setProxyModel(new GermanFileDetails(&dialog));
}
