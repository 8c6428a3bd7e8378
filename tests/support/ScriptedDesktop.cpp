/*
 * Plays the desktop and the user for tests. Every service call appends a Call to calls, and every
 * prompt (message box, report box, folder browser, file-open dialog) takes the front of the script
 * through TakeAnswer, which fails the test when that answer is for another prompt or none is left.
 * The file-open and progress dialogs keep a reference to the desktop and record through it, so the
 * desktop must outlive them. CreateProgressDialog stores the cancel callback that PressCancel
 * calls until the dialog's destructor clears it; Frame sets a form's size and runs the callback
 * WhenFramed left for that form.
 */
#include "tests/support/ScriptedDesktop.h"

#include <QTest>

namespace {

// Indexed by the Prompt value, so this order must follow the enum: MsgBox, Folder, FileOpen,
// Report.
QString PromptName(int prompt)
{
    static const char* const names[] = {"message box", "folder browser", "file-open dialog",
                                        "report box"};
    return QString::fromLatin1(names[prompt]);
}

QString Number(float value)
{
    // Widened to double so the number prints in QString's default short form, e.g. 1200 as "1200".
    return QString::number(static_cast<double>(value));
}

}  // namespace

// The file-open dialog: records its settings as calls of the desktop and
// answers ShowOpen from the desktop's script.
class ScriptedCommonDialog : public CommonDialog {
public:
    explicit ScriptedCommonDialog(ScriptedDesktop& desktop) : desktop_(desktop) {}

    void SetFileName(const QString& fileName) override
    {
        // Kept so FileName still returns it when ShowOpen gets no answer or a cancel.
        fileName_ = fileName;
        desktop_.Record(QStringLiteral("CommonDialog.SetFileName"), {fileName});
    }
    void SetInitDir(const QString& folder) override
    {
        desktop_.Record(QStringLiteral("CommonDialog.SetInitDir"), {folder});
    }
    void SetCancelError(bool raise) override
    {
        // Read by ShowOpen to decide whether a cancel throws.
        cancelError_ = raise;
        desktop_.Record(QStringLiteral("CommonDialog.SetCancelError"),
                        {raise ? QStringLiteral("true") : QStringLiteral("false")});
    }
    void SetDialogTitle(const QString& title) override
    {
        desktop_.Record(QStringLiteral("CommonDialog.SetDialogTitle"), {title});
    }
    void SetFlags(std::uint32_t flags) override
    {
        desktop_.Record(QStringLiteral("CommonDialog.SetFlags"), {QString::number(flags)});
    }
    void SetFilter(const QString& filter) override
    {
        desktop_.Record(QStringLiteral("CommonDialog.SetFilter"), {filter});
    }
    void SetFilterIndex(int oneBasedIndex) override
    {
        desktop_.Record(QStringLiteral("CommonDialog.SetFilterIndex"),
                        {QString::number(oneBasedIndex)});
    }
    void ShowOpen() override
    {
        desktop_.Record(QStringLiteral("CommonDialog.ShowOpen"));
        // On a mismatch the test is already marked failed and the empty answer takes the cancel
        // path below.
        const auto answer = desktop_.TakeAnswer(ScriptedDesktop::Prompt::FileOpen,
                                                QStringLiteral("file-open dialog"));
        if (answer && !answer->cancels) {
            fileName_ = answer->text;
            return;
        }
        // A cancel leaves the earlier file name; it throws only after SetCancelError(true).
        if (cancelError_)
            throw DialogCancelled();
    }
    QString FileName() const override { return fileName_; }

private:
    ScriptedDesktop& desktop_;
    QString fileName_;
    bool cancelError_ = false;
};

// The progress dialog: records its steps and its closing as calls of the
// desktop, and lets the test see each step.
class ScriptedProgressDialog : public ProgressDialog {
public:
    explicit ScriptedProgressDialog(ScriptedDesktop& desktop) : desktop_(desktop) {}
    ~ScriptedProgressDialog() override
    {
        // Cleared first, so PressCancel after the dialog closed fails the test instead of calling
        // into finished work.
        desktop_.cancelProgress_ = nullptr;
        desktop_.Record(QStringLiteral("ProgressDialog.Close"));
    }

    void SetProgress(int done, int total) override
    {
        desktop_.Record(QStringLiteral("ProgressDialog.SetProgress"),
                        {QString::number(done), QString::number(total)});
        // Lets the test act in the middle of the work, e.g. call PressCancel at a chosen step.
        if (desktop_.onProgress)
            desktop_.onProgress(done, total);
    }

private:
    ScriptedDesktop& desktop_;
};

void ScriptedDesktop::ExpectMsgBox(int answer)
{
    script_.push_back({Prompt::MsgBox, answer, false, QString()});
}

void ScriptedDesktop::ExpectReport(bool pressExtra)
{
    // cancels is inverted here: ExpectReport(true) stores false, so ShowReport returns true.
    script_.push_back({Prompt::Report, 0, !pressExtra, QString()});
}

void ScriptedDesktop::ExpectFolder(std::optional<QString> answer)
{
    // A nullopt answer becomes a cancel with empty text.
    script_.push_back({Prompt::Folder, 0, !answer, answer.value_or(QString())});
}

void ScriptedDesktop::ExpectFileOpen(std::optional<QString> answer)
{
    script_.push_back({Prompt::FileOpen, 0, !answer, answer.value_or(QString())});
}

void ScriptedDesktop::PressCancel()
{
    // Recorded even when no dialog is open, so the call list shows the attempt.
    Record(QStringLiteral("ProgressDialog.Cancel"));
    if (!cancelProgress_) {
        // qFail only marks the failure; returning avoids calling the empty function.
        QTest::qFail("No progress dialog is open to cancel", __FILE__, __LINE__);
        return;
    }
    cancelProgress_();
}

QList<ScriptedDesktop::Call> ScriptedDesktop::CallsOf(const QString& kind) const
{
    QList<Call> result;
    for (const Call& call : calls) {
        if (call.kind == kind)
            result.append(call);
    }
    return result;
}

void ScriptedDesktop::Record(const QString& kind, const QStringList& args)
{
    calls.append({kind, args});
}

std::optional<ScriptedDesktop::Answer> ScriptedDesktop::TakeAnswer(Prompt prompt,
                                                                   const QString& what)
{
    // Only the front of the script is checked, so prompts must arrive in exactly the scripted
    // order.
    if (script_.empty() || script_.front().prompt != prompt) {
        const QString expected = script_.empty()
            ? QStringLiteral("no prompt")
            : PromptName(static_cast<int>(script_.front().prompt));
        const QByteArray message = QStringLiteral("Unexpected %1 (%2); the script expected %3")
                                       .arg(PromptName(static_cast<int>(prompt)), what, expected)
                                       .toUtf8();
        // The script is left untouched on a mismatch, so each later prompt is compared with the
        // same front answer.
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        return std::nullopt;
    }
    Answer answer = script_.front();
    script_.pop_front();
    return answer;
}

int ScriptedDesktop::MsgBox(QObject* owner, const QString& text, int style)
{
    Record(QStringLiteral("MsgBox"),
           {text, QString::number(style), owner ? owner->objectName() : QString()});
    const auto answer = TakeAnswer(Prompt::MsgBox, text);
    // Without a matching answer the box answers No.
    return answer ? answer->button : MsgBoxResult::No;
}

bool ScriptedDesktop::ShowReport(QObject* owner, const ReportBox& report)
{
    Record(QStringLiteral("ShowReport"),
           {report.headline, owner ? owner->objectName() : QString()});
    // Stored before the answer is taken, so the report is kept even when the script did not expect
    // it.
    reports.append(report);
    const auto answer = TakeAnswer(Prompt::Report, report.headline);
    return answer && !answer->cancels;
}

void ScriptedDesktop::ShellExecuteDocument(QObject* owner, const QString& document)
{
    Record(QStringLiteral("ShellExecuteDocument"),
           {document, owner ? owner->objectName() : QString()});
}

std::optional<QString> ScriptedDesktop::BrowseForFolder(QObject* owner, const QString& prompt)
{
    Record(QStringLiteral("BrowseForFolder"), {owner ? owner->objectName() : QString(), prompt});
    const auto answer = TakeAnswer(Prompt::Folder, prompt);
    if (!answer || answer->cancels)
        return std::nullopt;
    return answer->text;
}

std::unique_ptr<CommonDialog> ScriptedDesktop::CreateCommonDialog(QObject* owner)
{
    Record(QStringLiteral("CreateCommonDialog"), {owner ? owner->objectName() : QString()});
    return std::make_unique<ScriptedCommonDialog>(*this);
}

std::unique_ptr<ProgressDialog> ScriptedDesktop::CreateProgressDialog(
    QObject* owner, const QString& label, std::function<void()> cancelled)
{
    Record(QStringLiteral("CreateProgressDialog"),
           {label, owner ? owner->objectName() : QString()});
    // Replaces the cancel of any earlier progress dialog.
    cancelProgress_ = std::move(cancelled);
    return std::make_unique<ScriptedProgressDialog>(*this);
}

OsVersionRecord ScriptedDesktop::ReadOsVersion()
{
    Record(QStringLiteral("ReadOsVersion"));
    return osVersion;
}

QString ScriptedDesktop::OsName()
{
    return osName;
}

QString ScriptedDesktop::AppPath()
{
    return appPath;
}

ProgramVersion ScriptedDesktop::AppVersion()
{
    return version;
}

QString ScriptedDesktop::AppTitle()
{
    return title;
}

float ScriptedDesktop::ScreenWidth()
{
    return screenWidth;
}

float ScriptedDesktop::ScreenHeight()
{
    return screenHeight;
}

float ScriptedDesktop::TwipsPerPixelX()
{
    return twipsPerPixelX;
}

float ScriptedDesktop::TwipsPerPixelY()
{
    return twipsPerPixelY;
}

float ScriptedDesktop::FormWidth(QObject* form)
{
    // value() gives a zero-sized FormTwips for a form never framed and inserts nothing.
    return forms.value(form).width;
}

float ScriptedDesktop::FormHeight(QObject* form)
{
    return forms.value(form).height;
}

void ScriptedDesktop::SetFormLeft(QObject* form, float twips)
{
    // operator[] creates the entry, so a form may be placed before it is framed.
    forms[form].left = twips;
    Record(QStringLiteral("SetFormLeft"), {Number(twips)});
}

void ScriptedDesktop::SetFormTop(QObject* form, float twips)
{
    forms[form].top = twips;
    Record(QStringLiteral("SetFormTop"), {Number(twips)});
}

void ScriptedDesktop::WhenFramed(QObject* form, std::function<void()> framed)
{
    // One callback per form; a second WhenFramed replaces the first.
    waitingForFrame_.insert(form, std::move(framed));
}

void ScriptedDesktop::Frame(QObject* form, float width, float height)
{
    forms[form].width = width;
    forms[form].height = height;
    // take() removes the callback before it runs, so it runs once; a form with none waiting yields
    // an empty function and nothing runs.
    if (const auto framed = waitingForFrame_.take(form))
        framed();
}

QDateTime ScriptedDesktop::Now()
{
    return now;
}

void ScriptedDesktop::EndProgram()
{
    Record(QStringLiteral("EndProgram"));
    ended = true;
}
