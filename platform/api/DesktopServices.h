#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// Message-box styles and results, with the values the Windows API gives them,
// so that call sites read like the texts and numbers they show.
namespace MsgBoxStyle {
inline constexpr int Critical = 16;     // error icon
inline constexpr int YesNo = 4;         // Yes and No buttons
inline constexpr int Information = 64;  // information icon with OK
}  // namespace MsgBoxStyle

namespace MsgBoxResult {
inline constexpr int Ok = 1;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}  // namespace MsgBoxResult

// A box that reports what a command did, for the user to read at leisure:
// a headline, a file, lines of facts under it, and details that the user
// unfolds and scrolls. More lines need no more than more entries; the
// warning icon says that something wants the user's attention.
struct ReportBox {
    enum class Icon { Information, Warning };

    Icon icon = Icon::Information;
    QString headline;
    // One line of label and path; a long path is shortened in its middle,
    // so that the box stays small, and can still be read in full (tooltip,
    // screen reader).
    QString pathLabel;
    QString path;
    QStringList lines;
    // Unfolded on request, in a field that scrolls; none when empty.
    QString details;
    // The caption of a button beside OK, with its access key ("&..."); none
    // when empty. OK stays the default button and the one Escape presses.
    QString extraButton;

    friend bool operator==(const ReportBox&, const ReportBox&) = default;
};

// The operating-system version as the version record reports it.
struct OsVersionRecord {
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::uint32_t platformId = 0;
};

struct ProgramVersion {
    std::int16_t major = 0;
    std::int16_t minor = 0;
    std::int16_t revision = 0;
};

// The file-open dialog's flags that the program sets, with the values the
// Windows API gives them.
namespace CommonDialogFlag {
inline constexpr std::uint32_t HideReadOnly = 0x4;  // no read-only check box
inline constexpr std::uint32_t PathMustExist = 0x800;
inline constexpr std::uint32_t FileMustExist = 0x1000;
inline constexpr std::uint32_t Explorer = 0x80000;  // the Explorer-style dialog
}  // namespace CommonDialogFlag

// Raised by CommonDialog::ShowOpen when the user cancels and cancelError is set.
class DialogCancelled : public std::runtime_error {
public:
    DialogCancelled() : std::runtime_error("file-open dialog cancelled") {}
};

// The file-open dialog: one object per owner window that keeps its settings
// from one opening to the next, set up by the caller before each use.
class CommonDialog {
public:
    virtual ~CommonDialog() = default;
    virtual void SetFileName(const QString& fileName) = 0;
    virtual void SetInitDir(const QString& folder) = 0;
    virtual void SetCancelError(bool raise) = 0;
    virtual void SetDialogTitle(const QString& title) = 0;
    virtual void SetFlags(std::uint32_t flags) = 0;
    // Pairs of description and pattern separated by '|', e.g. "Texte (*.txt)|*.txt|".
    virtual void SetFilter(const QString& filter) = 0;
    virtual void SetFilterIndex(int oneBasedIndex) = 0;
    // Modal. Throws DialogCancelled on cancel when cancelError is set.
    virtual void ShowOpen() = 0;
    virtual QString FileName() const = 0;
};

// A modal progress dialog over a window, for work that runs on the event
// loop meanwhile: it appears only when the work takes longer than half a
// second, shows how far it is and offers to cancel. It closes when
// destroyed.
class ProgressDialog {
public:
    virtual ~ProgressDialog() = default;
    // done of total steps; before the first, the dialog shows that it is busy.
    virtual void SetProgress(int done, int total) = 0;
};

// Everything the windows take from the desktop. Windows and the utility
// procedures use nothing else, so a test can stand in for the user.
// Windows are passed as QObject* so that this interface needs no widgets.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // Modal box with the program's title over the window that asks (owner);
    // a CR in the text breaks the line. Returns the MsgBoxResult pressed.
    virtual int MsgBox(QObject* owner, const QString& text, int style) = 0;

    // Modal report box with the program's title over the window that asks
    // (owner). True when the user pressed the extra button.
    virtual bool ShowReport(QObject* owner, const ReportBox& report) = 0;

    // Hands a document, web address or mailto: link to the user's default
    // program, which opens it in a normal window, and does not wait. When
    // nothing can open it, a message box over the window that asked (owner)
    // names the document and what is missing, as soon as that is known.
    virtual void ShellExecuteDocument(QObject* owner, const QString& document) = 0;

    // Modal folder browser. nullopt when cancelled; an empty text when the
    // confirmed item has no file-system path.
    virtual std::optional<QString> BrowseForFolder(QObject* owner, const QString& prompt) = 0;

    // The file-open dialog belonging to owner.
    virtual std::unique_ptr<CommonDialog> CreateCommonDialog(QObject* owner) = 0;

    // A progress dialog over owner with the label's text; cancelled is
    // called when the user presses its cancel button or closes it.
    virtual std::unique_ptr<ProgressDialog> CreateProgressDialog(
        QObject* owner, const QString& label, std::function<void()> cancelled) = 0;

    virtual OsVersionRecord ReadOsVersion() = 0;
    // The running system's name, e.g. "Windows" or "Linux".
    virtual QString OsName() = 0;

    // Folder of the running executable, no trailing separator except for a root.
    virtual QString AppPath() = 0;
    virtual ProgramVersion AppVersion() = 0;
    virtual QString AppTitle() = 0;

    // Screen size and window geometry in twips (1/1440 inch).
    virtual float ScreenWidth() = 0;
    virtual float ScreenHeight() = 0;
    virtual float TwipsPerPixelX() = 0;
    virtual float TwipsPerPixelY() = 0;
    virtual float FormWidth(QObject* form) = 0;
    virtual float FormHeight(QObject* form) = 0;
    virtual void SetFormLeft(QObject* form, float twips) = 0;
    virtual void SetFormTop(QObject* form, float twips) = 0;
    // Calls framed once if the window manager frames the shown window after
    // the call, so that its outer size changes; not at all when the window
    // had its frame already or never gets one.
    virtual void WhenFramed(QObject* form, std::function<void()> framed) = 0;

    virtual QDateTime Now() = 0;

    // Closes every window of the program and ends it.
    virtual void EndProgram() = 0;
};
