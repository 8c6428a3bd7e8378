/*
 * Implements the desktop services on Qt: message and report boxes, opening documents, folder and
 * file dialogs, progress dialogs, version and program facts, and screen and window measures in
 * twips. Pixels and twips convert through the primary screen's logical DPI, so reading and setting
 * use the same scale. A window is the QWidget cast from the QObject passed in; the measure and
 * placement calls, and WhenFramed, do nothing or give zero for anything else.
 */
#include "platform/qt/QtDesktopServices.h"

#include "platform/qt/DocumentOpener.h"
#include "platform/qt/FrameWatcher.h"
#include "platform/qt/GermanFileDetails.h"
#include "platform/qt/MessageBoxStyle.h"
#include "platform/qt/QtCommonDialog.h"
#include "platform/qt/QtProgressDialog.h"
#include "platform/qt/ReportMessageBox.h"
#include "platform/system/OsVersion.h"
#include "program/ProgramInfo.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QWidget>

namespace {

constexpr float TwipsPerInch = 1440.0f;

QWidget* WidgetOf(QObject* form)
{
    return qobject_cast<QWidget*>(form);
}

// The screen whose size is reported and on which windows are placed.
QRect ScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, an empty rect, whose width and height read 0.
    return screen ? screen->geometry() : QRect();
}

float TwipsPerPixel(qreal dotsPerInch)
{
    // At 96 DPI a pixel is 1440 / 96 = 15 twips; a screen reporting no DPI also gets 15.
    return dotsPerInch > 0 ? TwipsPerInch / static_cast<float>(dotsPerInch) : 15.0f;
}

// Where the folder browser starts: the desktop folder, or home without one.
QString BrowseStartFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

}  // namespace

OsVersionRecord KernelReleaseRecord(const QString& release)
{
    // Every release, a Linux one too, is reported under this id.
    constexpr std::uint32_t separateFieldsPlatform = 2;
    const SystemCalls::KernelVersion version = SystemCalls::ParseKernelRelease(release);
    if (!version.known)
        return {};
    return {version.major, version.minor, version.patch, separateFieldsPlatform};
}

int QtDesktopServices::MsgBox(QObject* owner, const QString& text, int style)
{
    const QWidget* widget = WidgetOf(owner);
    // The box is parented to the owner's top-level window; without a widget it has no parent.
    QMessageBox box(widget ? widget->window() : nullptr);
    box.setWindowTitle(AppTitle());
    // The texts name paths and files, which may look like markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(MessageBoxText(text));
    ApplyMessageBoxStyle(box, style);
    box.exec();
    return MessageBoxResult(box);
}

bool QtDesktopServices::ShowReport(QObject* owner, const ReportBox& report)
{
    const QWidget* widget = WidgetOf(owner);
    QMessageBox box(widget ? widget->window() : nullptr);
    box.setWindowTitle(AppTitle());
    const QAbstractButton* extra = SetUpReportBox(box, report);
    box.exec();
    // True only when SetUpReportBox added an extra button and that button was clicked; closing the
    // box gives false.
    return extra && box.clickedButton() == extra;
}

// The message comes when the failure is known, perhaps after the window
// that asked was closed: then it stands alone.
void QtDesktopServices::ShellExecuteDocument(QObject* owner, const QString& document)
{
    OpenDocument(document,
                 [this, asking = QPointer<QObject>(owner), document](const OpenFailure& failure) {
                     MsgBox(asking, OpenFailureText(document, failure), MsgBoxStyle::Critical);
                 });
}

std::optional<QString> QtDesktopServices::BrowseForFolder(QObject* owner, const QString& prompt)
{
    // With no owner widget the dialog has no parent.
    QFileDialog dialog(WidgetOf(owner), prompt, BrowseStartFolder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    ShowGermanFileDetails(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // value(0) gives an empty string when nothing is selected.
    return QDir::toNativeSeparators(dialog.selectedFiles().value(0));
}

std::unique_ptr<CommonDialog> QtDesktopServices::CreateCommonDialog(QObject* owner)
{
    return std::make_unique<QtCommonDialog>(WidgetOf(owner));
}

std::unique_ptr<ProgressDialog> QtDesktopServices::CreateProgressDialog(
    QObject* owner, const QString& label, std::function<void()> cancelled)
{
    return std::make_unique<QtProgressDialog>(WidgetOf(owner), label, AppTitle(),
                                              std::move(cancelled));
}

// The kernel's release is the system's version: 10.0.19045 on Windows,
// 6.1.0 on Linux.
OsVersionRecord QtDesktopServices::ReadOsVersion()
{
    return KernelReleaseRecord(QSysInfo::kernelVersion());
}

QString QtDesktopServices::OsName()
{
    return SystemCalls::KernelName(QSysInfo::kernelType());
}

QString QtDesktopServices::AppPath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

ProgramVersion QtDesktopServices::AppVersion()
{
    return {ProgramInfo::VersionMajor, ProgramInfo::VersionMinor, ProgramInfo::VersionRevision};
}

QString QtDesktopServices::AppTitle()
{
    return QString::fromUtf8(ProgramInfo::Title);
}

float QtDesktopServices::ScreenWidth()
{
    // A 1920-pixel-wide screen at 96 DPI is 1920 × 15 = 28800 twips.
    return static_cast<float>(ScreenGeometry().width()) * TwipsPerPixelX();
}

float QtDesktopServices::ScreenHeight()
{
    return static_cast<float>(ScreenGeometry().height()) * TwipsPerPixelY();
}

float QtDesktopServices::TwipsPerPixelX()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchX() : 0);
}

float QtDesktopServices::TwipsPerPixelY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchY() : 0);
}

float QtDesktopServices::FormWidth(QObject* form)
{
    const QWidget* widget = WidgetOf(form);
    // The frame geometry includes the window manager's frame, so the size may grow once the window
    // is framed.
    return widget ? static_cast<float>(widget->frameGeometry().width()) * TwipsPerPixelX() : 0.0f;
}

float QtDesktopServices::FormHeight(QObject* form)
{
    const QWidget* widget = WidgetOf(form);
    return widget ? static_cast<float>(widget->frameGeometry().height()) * TwipsPerPixelY() : 0.0f;
}

void QtDesktopServices::SetFormLeft(QObject* form, float twips)
{
    if (QWidget* widget = WidgetOf(form)) {
        // Twips count from the screen's left edge: at 15 twips a pixel, 1500 twips on a screen
        // starting at x 0 is pixel 100. Only x changes.
        const int left = ScreenGeometry().left() + qRound(twips / TwipsPerPixelX());
        widget->move(left, widget->pos().y());
    }
}

void QtDesktopServices::SetFormTop(QObject* form, float twips)
{
    if (QWidget* widget = WidgetOf(form)) {
        const int top = ScreenGeometry().top() + qRound(twips / TwipsPerPixelY());
        widget->move(widget->pos().x(), top);
    }
}

void QtDesktopServices::WhenFramed(QObject* form, std::function<void()> framed)
{
    // Only top-level windows are watched; the watcher takes the window as parent and deletes
    // itself, so nothing here keeps it.
    if (QWidget* widget = WidgetOf(form); widget && widget->isWindow())
        new FrameWatcher(widget, std::move(framed));
}

QDateTime QtDesktopServices::Now()
{
    return QDateTime::currentDateTime();
}

void QtDesktopServices::EndProgram()
{
    // Windows get their close events first; quit then ends the event loop.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}
