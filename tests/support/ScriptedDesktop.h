#pragma once

#include "platform/api/DesktopServices.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <deque>

// Stands in for the desktop and the user in tests: records every call in
// order, answers the prompts (message boxes, folder browser, file-open
// dialog) from a script, and fails the running test on a prompt it was not
// told to expect.
class ScriptedDesktop : public DesktopServices {
public:
    struct Call {
        QString kind;  // "MsgBox", "ShellExecuteDocument", "CommonDialog.SetFlags", ...
        // A window passed along is named by its object name; a message box
        // gives its text, its style and then its owner, a shell request its
        // document and then its owner.
        QStringList args;
    };

    struct FormTwips {
        float left = 0;
        float top = 0;
        float width = 0;
        float height = 0;
    };

    // Script the next prompt's answer; prompts must come in scripted order.
    void ExpectMsgBox(int answer);
    void ExpectReport(bool pressExtra);                  // false: OK
    void ExpectFolder(std::optional<QString> answer);    // nullopt: cancel
    void ExpectFileOpen(std::optional<QString> answer);  // nullopt: cancel
    bool AllAnswersUsed() const { return script_.empty(); }

    // The window manager frames the window: its outer size becomes the one
    // given, and what waited for the frame runs.
    void Frame(QObject* form, float width, float height);

    // The user presses the cancel button of the open progress dialog.
    void PressCancel();

    // The calls of one kind, in order.
    QList<Call> CallsOf(const QString& kind) const;

    QList<Call> calls;
    // Every report box shown, in order; its call gives its headline and owner.
    QList<ReportBox> reports;

    // System facts the services report; tests change them freely.
    QString appPath = QStringLiteral("/opt/seitenlotse");
    ProgramVersion version{1, 0, 102};
    QString title = QStringLiteral("Seitenlotse");
    OsVersionRecord osVersion{6, 1, 7601, 2};
    QString osName = QStringLiteral("Windows");
    float screenWidth = 1920 * 15.0f;
    float screenHeight = 1080 * 15.0f;
    float twipsPerPixelX = 15;
    float twipsPerPixelY = 15;
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
    QHash<QObject*, FormTwips> forms;
    bool ended = false;
    // Called at each step of the open progress dialog, while the work runs.
    std::function<void(int done, int total)> onProgress;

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

private:
    friend class ScriptedCommonDialog;
    friend class ScriptedProgressDialog;

    enum class Prompt { MsgBox, Folder, FileOpen, Report };
    struct Answer {
        Prompt prompt;
        int button = 0;
        bool cancels = false;  // folder browser or file-open dialog cancelled; report: OK
        QString text;
    };

    void Record(const QString& kind, const QStringList& args = {});
    // The next scripted answer when it is for this prompt; fails the test otherwise.
    std::optional<Answer> TakeAnswer(Prompt prompt, const QString& what);

    std::deque<Answer> script_;
    QHash<QObject*, std::function<void()>> waitingForFrame_;
    // The open progress dialog's cancel; empty while none is open.
    std::function<void()> cancelProgress_;
};
