#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// The file dialog's list as the program's German texts need it: Qt's file
// model writes sizes and dates in the system's language ("13 Dec"), not in
// the program's; this proxy writes them the German way ("13.12.26",
// "1,5 KiB") and passes everything else through.
class GermanFileDetails : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

// Shows Qt's own file dialog with German sizes and dates; a native dialog
// keeps the system's.
void ShowGermanFileDetails(QFileDialog& dialog);
