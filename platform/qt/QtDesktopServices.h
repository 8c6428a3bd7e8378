#pragma once

#include "platform/api/DesktopServices.h"

class QScreen;
class QWidget;

// The version record for a kernel release such as "6.1.0-27-amd64" or
// "10.0.19045": its numbers with the platform id of the NT family, whose
// records are packed from their fields. A release without a leading number
// gives the all-zero record of a failed version query.
OsVersionRecord KernelReleaseRecord(const QString& release);

// The desktop services on Qt: QMessageBox, QFileDialog, QProgressDialog,
// xdg-open or QDesktopServices, QScreen and QCoreApplication. Windows are the
// QWidgets passed as QObject*.
class QtDesktopServices : public DesktopServices {
public:
    int MsgBox(QObject* owner, const QString& text, int style) override;
    bool ShowReport(QObject* owner, const ReportBox& report) override;
    void ShellExecuteDocument(QObject* owner, const QString& document) override;
    std::optional<QString> BrowseForFolder(QObject* owner, const QString& prompt) override;
    std::unique_ptr<CommonDialog> CreateCommonDialog(QObject* owner) override;
    std::unique_ptr<ProgressDialog> CreateProgressDialog(QObject* owner, const QString& label,
                                                         std::function<void()> cancelled) override;
    OsVersionRecord ReadOsVersion() override;
    QString OsName() override;
    QString AppPath() override;
    ProgramVersion AppVersion() override;
    QString AppTitle() override;
    float ScreenWidth() override;
    float ScreenHeight() override;
    float TwipsPerPixelX() override;
    float TwipsPerPixelY() override;
    float FormWidth(QObject* form) override;
    float FormHeight(QObject* form) override;
    void SetFormLeft(QObject* form, float twips) override;
    void SetFormTop(QObject* form, float twips) override;
    void WhenFramed(QObject* form, std::function<void()> framed) override;
    QDateTime Now() override;
    void EndProgram() override;
};
