/*
 * Declares the Qt side of the desktop services. The windows reach message boxes, file and folder
 * dialogs, screen and window geometry and program data only through this interface.
 */
#pragma once

#include "DesktopServices.h"

// Forward declarations keep the widget and screen headers out of this header.
class QScreen;
class QWidget;

// The desktop services on Qt: QMessageBox, QFileDialog, QDesktopServices,
// QScreen and QCoreApplication. Windows are the QWidgets passed as QObject*.
class QtDesktopServices : public DesktopServices {
public:
    int MsgBox(const QString& text, int style) override;
    void ShellExecuteDocument(const QString& document) override;
    std::optional<QString> BrowseForFolder(QObject* owner, const QString& prompt) override;
    std::unique_ptr<CommonDialog> CreateCommonDialog(QObject* owner) override;
    OsVersionRecord ReadOsVersion() override;
    QString OsName() override;
    QString AppPath() override;
    ProgramVersion AppVersion() override;
    QString AppTitle() override;
    // These values are in twips, as the interface defines; TwipsPerPixelX and TwipsPerPixelY
    // relate them to pixels.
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
