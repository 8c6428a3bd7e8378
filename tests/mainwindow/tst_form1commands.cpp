/*
 * Tests the main window's commands by driving Form1 over a ScriptedDesktop that stands in for
 * every dialog, message box, report box and shell call. Before each test, init builds a fresh site
 * folder. Each test then queues the desktop's answers (ExpectFolder, ExpectFileOpen, ExpectMsgBox,
 * ExpectReport) before the click that uses them, and checks AllAnswersUsed afterwards. It then
 * compares the recorded calls, reports, label texts and file bytes with the expected ones. The
 * helpers above the class turn the call log into comparable strings, and two ScriptedDesktop
 * subclasses add behaviour: an edit saved while the report box is open, and a shell that throws
 * bad_alloc.
 */
#include "tests/mainwindow/MainWindowSteps.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

#ifdef Q_OS_LINUX
#include "tests/support/UnprivilegedScope.h"
#endif

namespace {

// Label text while nothing is chosen; both labels show it before the first choice, and the page
// label shows it again after any new root.
const QString None = QStringLiteral("(kein)");
// Headline of the report box after a successful Start, compared both with ReportBox::headline and
// with the first argument of the ShowReport call.
const QString Done = QStringLiteral("Fertig: Alle Eintragungen abgeschlossen.");
// Second argument of the BrowseForFolder call; the first is the owner's name.
const QString WebRootPrompt =
    QStringLiteral("Wo liegt das Hauptverzeichnis Ihrer lokalen Web-Dateien?");
// Question asked when the chosen page lies outside the web root: answering Yes reopens the file
// dialog, No keeps the earlier page. The text is compared exactly, so the "\r\r" must stay as
// written.
const QString OutsideQuestion = QStringLiteral(
    "Die von Ihnen angegebene Datei liegt außerhalb des Pfades, welchen Sie als Hauptverzeichnis "
    "Ihrer lokalen Web-Seiten angegeben haben. Für eine korrekte Einbindung muss sich die "
    "betreffende Datei aber innerhalb Ihrer Struktur befinden.\r\rMöchten Sie die Eingabe jetzt "
    "wiederholen?");
// Compared as one string inside each recorded SetFilter call, so even the trailing pipe must
// match.
const QString PageFilter = QStringLiteral("ht*-Dateien (*.ht*)|*.ht*|Alle Dateien (*.*)|*.*|");
const QString PageTitle = QStringLiteral("Bitte wählen Sie das zu öffnende Dokument ...");

// Root label text: the native path plus a trailing separator, e.g. ".../meineseite" becomes
// ".../meineseite/" on Linux and "...\meineseite\" on Windows.
QString RootText(const QString& root)
{
    return QDir::toNativeSeparators(root) + QDir::separator();
}

// Page label text: the path relative to the root with a leading separator, e.g. "fehler/404.htm"
// becomes "/fehler/404.htm", or "\fehler\404.htm" on Windows.
QString PageText(const QString& relative)
{
    return QDir::toNativeSeparators(QLatin1Char('/') + relative);
}

// The settings the file-open dialog received before each showing, one
// entry per opening, e.g. "SetFileName(/fehler/404.htm) SetCancelError(true) ...".
QStringList DialogOpenings(const ScriptedDesktop& desktop)
{
    QStringList openings;
    QStringList current;
    for (const auto& call : desktop.calls) {
        if (!call.kind.startsWith(QLatin1String("CommonDialog.")))
            continue;
        // 13 is the length of the "CommonDialog." prefix, so "CommonDialog.SetFlags" yields
        // "SetFlags".
        const QString name = call.kind.mid(13);
        if (name == QLatin1String("ShowOpen")) {
            // ShowOpen closes one group; settings made after the last ShowOpen are never added,
            // and a showing with no settings before it gives an empty entry.
            openings.append(current.join(u' '));
            current.clear();
        } else {
            // Several arguments of one call are joined with commas, e.g. "SetFilterIndex(1)".
            current.append(QStringLiteral("%1(%2)").arg(name, call.args.join(u',')));
        }
    }
    return openings;
}

// Settings of the first opening: the dialog starts in the root (with its trailing separator) and
// with an empty file name.
QString FirstOpening(const QString& root)
{
    return QStringLiteral(
               "SetInitDir(%1) SetFileName() SetCancelError(true) SetDialogTitle(%2) "
               "SetFlags(530436) SetFilter(%3) SetFilterIndex(1)")
        .arg(RootText(root), PageTitle, PageFilter);
}

// Settings of every later opening: no SetInitDir, and the file name is preset to the given path.
QString RepeatedOpening(const QString& pagePath)
{
    return QStringLiteral(
               "SetFileName(%1) SetCancelError(true) SetDialogTitle(%2) "
               "SetFlags(530436) SetFilter(%3) SetFilterIndex(1)")
        .arg(pagePath, PageTitle, PageFilter);
}

// First argument (the text) of each MsgBox call in call order; value(0) gives an empty string for
// a call without arguments.
QStringList MessageTexts(const ScriptedDesktop& desktop)
{
    QStringList texts;
    for (const auto& call : desktop.CallsOf(QStringLiteral("MsgBox")))
        texts.append(call.args.value(0));
    return texts;
}

// The first line of each finding in a text of the site check's report: the
// one not indented.
QStringList FindingTitles(const QString& text)
{
    // Empty lines and indented continuation lines, such as the remedy, are skipped, so each
    // finding adds exactly one title.
    QStringList titles;
    for (const QString& line : text.split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u' ') && line.contains(QLatin1String(": ")))
            titles.append(line);
    return titles;
}

QStringList Headlines(const ScriptedDesktop& desktop)
{
    // One headline per report box shown, in the order they were shown.
    QStringList headlines;
    for (const ReportBox& report : desktop.reports)
        headlines.append(report.headline);
    return headlines;
}

// A user who, while the report box is open, changes .htaccess in an editor.
class DesktopWithEditor : public ScriptedDesktop {
public:
    // Empty means no edit, and ShowReport then only forwards to the base.
    QString editedFile;
    QByteArray editedText;

    // The file is written before the base handles the box's answer, so Start has already written
    // .htaccess and the undo sees a file that changed after that write.
    bool ShowReport(QObject* owner, const ReportBox& report) override
    {
        // qFail records the failure but does not return early, so the box is still shown and the
        // script stays in step.
        if (!editedFile.isEmpty() && !PutFile(editedFile, editedText))
            QTest::qFail("the editor could not save", __FILE__, __LINE__);
        return ScriptedDesktop::ShowReport(owner, report);
    }
};

}  // namespace

// QTest runs the private slots in declaration order, calls init before each test function and runs
// each *_data function to feed the test of the same name.
class Form1CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void typicalRunFromFirstClickToCompletion();
    void webRootChoice_data();
    void webRootChoice();
    void pageChoice_data();
    void pageChoice();
    void pageBeforeAnyWebRootAsksForTheRootFirst();
    void startFailureKeepsWindowAndSettings_data();
    void startFailureKeepsWindowAndSettings();
    void startOffersTheWayBackWhileItsBoxIsOpen_data();
    void startOffersTheWayBackWhileItsBoxIsOpen();
    void helpOpensTheHelpFileOrSaysItIsMissing_data();
    void helpOpensTheHelpFileOrSaysItIsMissing();
    void startShowsWhatTheCheckFound_data();
    void startShowsWhatTheCheckFound();
    void startWaitsForTheLiveCheck_data();
    void startWaitsForTheLiveCheck();
    void endEndsTheProgram();
    void aFailingCommandIsToldOverTheWindow();

private:
    // Held in an optional so that init can emplace a new temporary folder for each test; emplace
    // destroys the previous QTemporaryDir, which removes its folder by default.
    std::optional<QTemporaryDir> sites_;
    QString root_;   // the web root, with fehler/404.htm and 404.htm inside
    // Because of the shared prefix, a bare string-prefix comparison would take this folder as
    // inside the root; pageChoice expects files here to count as outside.
    QString other_;  // a sibling folder whose name begins with the root's
};

void Form1CommandsTest::init()
{
    // A QTemporaryDir that could not be made leaves isValid false, and QVERIFY then ends the test
    // before any path is used.
    sites_.emplace();
    QVERIFY(sites_->isValid());
    root_ = sites_->filePath(QStringLiteral("meineseite"));
    other_ = sites_->filePath(QStringLiteral("meineseite2"));
    // mkpath also creates the root itself; only fehler/404.htm is written as a file.
    QVERIFY(QDir().mkpath(root_ + QStringLiteral("/fehler")));
    QVERIFY(QDir().mkpath(other_));
    QVERIFY(PutFile(root_ + QStringLiteral("/fehler/404.htm"), "Fehlerseite"));
    // The live check's server may run as another user: it reaches the site.
    QVERIFY(QFile::setPermissions(
        sites_->path(), QFile::permissions(sites_->path()) | QFile::ReadOther | QFile::ExeOther));
}

void Form1CommandsTest::typicalRunFromFirstClickToCompletion()
{
    const QString htaccess = root_ + QStringLiteral("/.htaccess");
    // An old .htaccess whose 404 line sits between two other lines, so the test shows that only
    // that line is dropped and the other lines keep their order.
    QVERIFY(PutFile(htaccess,
                    "Options -Indexes\r\nErrorDocument 404 /alt.htm\r\n"
                    "ErrorDocument 500 /500.htm\r\n"));
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();

    // Each answer is queued before the click that uses it; the click consumes it synchronously.
    desktop.ExpectFolder(QDir::toNativeSeparators(root_));
    form.Btn(Form1::ChooseWebRootBtn)->click();
    QCOMPARE(desktop.CallsOf(QStringLiteral("BrowseForFolder")).value(0).args,
             (QStringList{QStringLiteral("Form1"), WebRootPrompt}));
    // With only a root chosen, Start stays disabled and the page label still shows None.
    QCOMPARE(StateOf(form), (WindowState{RootText(root_), None, false}));

    desktop.ExpectFileOpen(NativeJoin(root_, QStringLiteral("fehler/404.htm")));
    form.Btn(Form1::Choose404PageBtn)->click();
    // Exactly one opening so far, with the first-opening settings.
    QCOMPARE(DialogOpenings(desktop), QStringList{FirstOpening(root_)});
    QCOMPARE(StateOf(form),
             (WindowState{RootText(root_), PageText(QStringLiteral("fehler/404.htm")), true}));

    // false answers the report box with OK rather than with its extra button.
    desktop.ExpectReport(false);
    form.Btn(Form1::StartBtn)->click();
    // Trace: "ErrorDocument 404 /alt.htm" is removed, the Options and 500 lines stay in place, and
    // the new 404 line is appended with CRLF.
    const QByteArray expected =
        "Options -Indexes\r\nErrorDocument 500 /500.htm\r\nErrorDocument 404 /fehler/404.htm\r\n";
    QCOMPARE(ReadBytes(htaccess), expected);
    QCOMPARE(desktop.CallsOf(QStringLiteral("ShowReport")).value(0).args,
             (QStringList{Done, QStringLiteral("Form1")}));
    // Line index 2 of the report counts the removed 404 lines; here one.
    QCOMPARE(desktop.reports.value(0).lines.value(2),
             QStringLiteral("Alte 404-Zeilen entfernt: 1"));

    // The settings stay, so "&Start" works again at once and changes nothing more.
    QVERIFY(form.Btn(Form1::StartBtn)->isEnabled());
    // The second run finds exactly the line it would add, so the bytes stay equal and a second
    // Done report is the only trace.
    desktop.ExpectReport(false);
    form.Btn(Form1::StartBtn)->click();
    QCOMPARE(ReadBytes(htaccess), expected);
    QCOMPARE(Headlines(desktop), (QStringList{Done, Done}));
    // The whole run shows no message box and does not end the program.
    QVERIFY(desktop.CallsOf(QStringLiteral("MsgBox")).isEmpty());
    QVERIFY(desktop.AllAnswersUsed());
    QVERIFY(!desktop.ended);
}

// From the complete state (root and fehler/404.htm chosen) the folder
// browser answers; nothing is shown in any case.
void Form1CommandsTest::webRootChoice_data()
{
    // "<cancel>" becomes an empty optional, "<no path>" an empty QString; any other value names a
    // folder under the sites folder.
    QTest::addColumn<QString>("folder");  // "<cancel>", "<no path>", or relative to the sites
    QTest::addColumn<bool>("changes");

    QTest::newRow("cancel keeps everything") << "<cancel>" << false;
    QTest::newRow("item without a path keeps everything") << "<no path>" << false;
    // Choosing the same root again still counts as a change and clears the page.
    QTest::newRow("same root again clears the page") << "meineseite" << true;
    QTest::newRow("another root clears the page") << "meineseite2" << true;
}

void Form1CommandsTest::webRootChoice()
{
    QFETCH(QString, folder);
    QFETCH(bool, changes);

    ScriptedDesktop desktop;
    Form1 form(desktop);
    ChooseRootAndPage(form, desktop, root_, QStringLiteral("fehler/404.htm"));
    // Captured so the rows that change nothing can compare against it.
    const WindowState complete = StateOf(form);
    QVERIFY(complete.startEnabled);

    if (folder == QLatin1String("<cancel>"))
        desktop.ExpectFolder(std::nullopt);
    else if (folder == QLatin1String("<no path>"))
        desktop.ExpectFolder(QString());
    else
        desktop.ExpectFolder(QDir::toNativeSeparators(sites_->filePath(folder)));
    form.Btn(Form1::ChooseWebRootBtn)->click();

    // A change shows the new root, clears the page label to None and disables Start again.
    const WindowState expected =
        changes ? WindowState{RootText(sites_->filePath(folder)), None, false} : complete;
    QCOMPARE(StateOf(form), expected);
    QVERIFY(desktop.CallsOf(QStringLiteral("MsgBox")).isEmpty());
    QVERIFY(desktop.AllAnswersUsed());
}

// The second "&Pfad" from the complete state: each answer in the script is
// a file (relative to the sites folder), "<cancel>", "Ja" or "Nein".
void Form1CommandsTest::pageChoice_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("page");  // the page label afterwards
    // Number of dialog openings caused by the second click; every one must carry the same
    // settings.
    QTest::addColumn<int>("openings");  // all with the same settings

    QTest::newRow("cancel keeps the page") << QStringList{"<cancel>"} << "fehler/404.htm" << 1;
    QTest::newRow("file directly in the root")
        << QStringList{"meineseite/404.htm"} << "404.htm" << 1;
    // An outside file answered with No ends the command after one opening and keeps
    // fehler/404.htm.
    QTest::newRow("outside, No keeps the earlier page")
        << QStringList{"meineseite2/404.htm", "Nein"} << "fehler/404.htm" << 1;
    QTest::newRow("outside, Yes reopens, then inside")
        << QStringList{"meineseite2/404.htm", "Ja", "meineseite/404.htm"} << "404.htm" << 2;
    // The folder "andere" need not exist: the scripted dialog returns the path as given, and it
    // lies outside the root.
    QTest::newRow("outside, Yes reopens, then cancel")
        << QStringList{"andere/404.htm", "Ja", "<cancel>"} << "fehler/404.htm" << 2;
    // "404.htm" relative to the sites folder sits in the root's parent, which is outside; the
    // reopened dialog then picks another outside file, and No ends with two openings and two
    // questions.
    QTest::newRow("above the root is outside")
        << QStringList{"404.htm", "Ja", "meineseite2/x.htm", "Nein"} << "fehler/404.htm" << 2;
}

void Form1CommandsTest::pageChoice()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, page);
    QFETCH(int, openings);

    ScriptedDesktop desktop;
    Form1 form(desktop);
    ChooseRootAndPage(form, desktop, root_, QStringLiteral("fehler/404.htm"));
    // Openings made by ChooseRootAndPage, skipped below so that only this click's openings are
    // counted.
    const int openingsBefore = static_cast<int>(DialogOpenings(desktop).size());

    // One question box per Yes or No answer; compared with the recorded MsgBox calls at the end.
    int questions = 0;
    for (const QString& answer : answers) {
        // Answers are queued in script order, so dialog results and question answers interleave as
        // the form consumes them.
        if (answer == QLatin1String("<cancel>"))
            desktop.ExpectFileOpen(std::nullopt);
        else if (answer == QLatin1String("Ja")) {
            desktop.ExpectMsgBox(MsgBoxResult::Yes);
            ++questions;
        } else if (answer == QLatin1String("Nein")) {
            desktop.ExpectMsgBox(MsgBoxResult::No);
            ++questions;
        } else
            desktop.ExpectFileOpen(QDir::toNativeSeparators(sites_->filePath(answer)));
    }
    form.Btn(Form1::Choose404PageBtn)->click();

    QVERIFY(desktop.AllAnswersUsed());
    // Whatever the path through the questions, the result is the root unchanged, a page inside it,
    // and Start enabled.
    QCOMPARE(StateOf(form), (WindowState{RootText(root_), PageText(page), true}));
    // Even after an outside file was rejected, each reopening presets the page kept so far, never
    // the rejected file.
    const QStringList newOpenings = DialogOpenings(desktop).mid(openingsBefore);
    QCOMPARE(newOpenings.size(), openings);
    // The chosen page is offered by its full path inside the web root.
    for (const QString& opening : newOpenings)
        QCOMPARE(opening, RepeatedOpening(NativeJoin(root_, QStringLiteral("fehler/404.htm"))));
    const auto boxes = desktop.CallsOf(QStringLiteral("MsgBox"));
    QCOMPARE(boxes.size(), questions);
    // Each question carries the fixed text, style "20" and the owner "Form1".
    for (const auto& box : boxes)
        QCOMPARE(box.args,
                 (QStringList{OutsideQuestion, QStringLiteral("20"), QStringLiteral("Form1")}));
}

void Form1CommandsTest::pageBeforeAnyWebRootAsksForTheRootFirst()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    // An OK answer is queued for the hint that appears instead of the file dialog.
    desktop.ExpectMsgBox(MsgBoxResult::Ok);
    form.Btn(Form1::Choose404PageBtn)->click();

    QVERIFY(desktop.AllAnswersUsed());
    // The file dialog is never shown while no root is set.
    QVERIFY(desktop.CallsOf(QStringLiteral("CommonDialog.ShowOpen")).isEmpty());
    const auto box = desktop.CallsOf(QStringLiteral("MsgBox")).value(0).args;
    // Only one word of the hint is checked, so its other wording can change.
    QVERIFY2(box.value(0).contains(QStringLiteral("zuerst")), qPrintable(box.value(0)));
    QCOMPARE(box.value(1), QString::number(MsgBoxStyle::Information));
    QCOMPARE(box.value(2), QStringLiteral("Form1"));
    // The hint changes nothing: both labels show None and Start stays disabled.
    QCOMPARE(StateOf(form), (WindowState{None, None, false}));
    QVERIFY(!desktop.ended);

    // The way on is open: a root, then a page.
    ChooseRootAndPage(form, desktop, root_, QStringLiteral("fehler/404.htm"));
    QCOMPARE(StateOf(form),
             (WindowState{RootText(root_), PageText(QStringLiteral("fehler/404.htm")), true}));
}

// What keeps "&Start" from writing, and how the user mends it.
enum class Cause { NoWritePermission, FolderInTheWay, RootGone };

void Form1CommandsTest::startFailureKeepsWindowAndSettings_data()
{
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QByteArray>("oldText");  // the .htaccess before, if a file

#ifdef Q_OS_LINUX
    QTest::newRow("no write permission")
        << Cause::NoWritePermission << QByteArray("Options -Indexes\r\nErrorDocument 404 /alt.htm");
#endif
    // A directory takes the path of .htaccess, so no file can be written there; there is no old
    // text.
    QTest::newRow("a folder named .htaccess") << Cause::FolderInTheWay << QByteArray();
    // The root is deleted after both choices were made, taking the chosen page with it.
    QTest::newRow("web root removed") << Cause::RootGone << QByteArray();
}

void Form1CommandsTest::startFailureKeepsWindowAndSettings()
{
    QFETCH(Cause, cause);
    QFETCH(QByteArray, oldText);

    const QString htaccess = root_ + QStringLiteral("/.htaccess");
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    ChooseRootAndPage(form, desktop, root_, QStringLiteral("fehler/404.htm"));
    const WindowState complete = StateOf(form);

    // Saved so that the root can get its write bit back before Start is retried and before the
    // temporary folder is removed.
    const QFile::Permissions rootPermissions = QFile::permissions(root_);
    switch (cause) {
    case Cause::NoWritePermission:
        QVERIFY(PutFile(htaccess, oldText));
        // The sites folder is opened to group and others so that the unprivileged user can reach
        // the root at all.
        QVERIFY(QFile::setPermissions(sites_->path(),
                                      QFile::permissions(sites_->path()) | QFile::ExeGroup
                                          | QFile::ReadGroup | QFile::ExeOther | QFile::ReadOther));
        // The root keeps read and search bits for everyone but loses every write bit, so no file
        // can be created or replaced in it as that user.
        QVERIFY(QFile::setPermissions(root_,
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        break;
    case Cause::FolderInTheWay: QVERIFY(QDir(root_).mkdir(QStringLiteral(".htaccess"))); break;
    case Cause::RootGone: QVERIFY(QDir(root_).removeRecursively()); break;
    }

    // Exactly one OK answer is queued for the error box.
    desktop.ExpectMsgBox(MsgBoxResult::Ok);
    {
#ifdef Q_OS_LINUX
        // Root ignores permission bits, so the write is tried as nobody.
        std::optional<UnprivilegedScope> unprivileged;
        // The scope lives only until the closing brace, so only the click runs without privileges.
        if (cause == Cause::NoWritePermission)
            unprivileged.emplace();
#endif
        form.Btn(Form1::StartBtn)->click();
    }

    const auto boxes = desktop.CallsOf(QStringLiteral("MsgBox"));
    // One error box, not a report box.
    QCOMPARE(boxes.size(), 1);
    const QString report = boxes[0].args.value(0);
    // A folder its user may not write is named itself: the new file is made there.
    const QString named = cause == Cause::NoWritePermission ? root_ : htaccess;
    QVERIFY2(report.contains(QStringLiteral("„%1“").arg(QDir::toNativeSeparators(named))),
             qPrintable(report));
    // With the root the page is gone: refused before the system is asked.
    if (cause == Cause::RootGone)
        QVERIFY2(
            report.contains(QDir::toNativeSeparators(root_ + QStringLiteral("/fehler/404.htm"))),
            qPrintable(report));
    else
        QVERIFY2(report.contains(QRegularExpression(QStringLiteral("Fehler \\d+"))),
                 qPrintable(report));
    // Besides the critical style and the owner, the window stays visible, the program does not end
    // and both settings are unchanged.
    QCOMPARE(boxes[0].args.value(1), QString::number(MsgBoxStyle::Critical));
    QCOMPARE(boxes[0].args.value(2), QStringLiteral("Form1"));
    QVERIFY(form.isVisible());
    QVERIFY(!desktop.ended);
    QCOMPARE(StateOf(form), complete);

    // Each cause is mended, and then the same settings must let Start succeed without choosing
    // anything again.
    switch (cause) {
    case Cause::NoWritePermission:
        QCOMPARE(ReadBytes(htaccess), oldText);
        // The earlier .htaccess is untouched by the failed attempt; the saved bits are restored
        // only after that check.
        QVERIFY(QFile::setPermissions(root_, rootPermissions));
        break;
    case Cause::FolderInTheWay: QVERIFY(QDir(root_).rmdir(QStringLiteral(".htaccess"))); break;
    case Cause::RootGone:
        // removeRecursively took the page as well, so both the folder and the file are made again.
        QVERIFY(QDir().mkpath(root_ + QStringLiteral("/fehler")));
        QVERIFY(PutFile(root_ + QStringLiteral("/fehler/404.htm"), "Fehlerseite"));
        break;
    }

    desktop.ExpectReport(false);
    form.Btn(Form1::StartBtn)->click();
    QCOMPARE(Headlines(desktop), QStringList{Done});
    // With the old text "Options -Indexes\r\nErrorDocument 404 /alt.htm", the Options line stays
    // with CRLF and the old 404 line goes; without an old file, only the new line is written.
    const QByteArray kept = oldText.isEmpty() ? QByteArray() : QByteArray("Options -Indexes\r\n");
    QCOMPARE(ReadBytes(htaccess), kept + "ErrorDocument 404 /fehler/404.htm\r\n");
    QVERIFY(desktop.AllAnswersUsed());
}

// "Rückgängig machen" in the report box: the old file comes back, or the new
// one goes where there was none, and a message says so; after a change by
// someone else nothing is put back and the error says why. OK keeps the
// new file.
void Form1CommandsTest::startOffersTheWayBackWhileItsBoxIsOpen_data()
{
    // A null QByteArray means no file existed before Start; an empty but non-null one would be
    // written as an empty file.
    QTest::addColumn<QByteArray>("oldText");  // null: no old file
    QTest::addColumn<bool>("edited");         // saved by someone while the box is open
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QString>("message");  // after the box: "" for none

    // LF line endings and no final newline, unlike the CRLF the form writes, so restoring the old
    // file must reproduce foreign bytes exactly.
    const QByteArray oldText("Options -Indexes\nErrorDocument 404 /alt.htm");
    const QString htaccess = QStringLiteral("<root>") + QDir::separator() + ".htaccess";
    QTest::newRow("OK keeps the new file") << oldText << false << false << "";
    QTest::newRow("the old file comes back") << oldText << false << true
                                             << "Rückgängig gemacht: Die alte Datei „" + htaccess
            + "“ ist wieder da, Byte für Byte wie vorher.";
    QTest::newRow("the new file goes") << QByteArray() << false << true
                                       << "Rückgängig gemacht: Die Datei „" + htaccess
            + "“ ist wieder entfernt; vorher gab es sie nicht.";
    // Trace of the sizes: "Options -Indexes\r\n" has 18 bytes and the new 404 line has 35, giving
    // 53; the editor adds "# bearbeitet\r\n" with 14 more, giving 67.
    QTest::newRow("not after a change by someone else")
        << oldText << true << true
        << "Die Datei „" + htaccess
            + "“ wurde nicht zurückgesetzt: Sie ist inzwischen 67 statt 53 Bytes groß. "
              "Seitenlotse setzt sie nur zurück, solange sie genau so ist, wie Seitenlotse sie geschrieben "
              "hat, damit keine spätere Änderung verloren geht. Sie bleibt, wie sie jetzt ist.";
}

void Form1CommandsTest::startOffersTheWayBackWhileItsBoxIsOpen()
{
    QFETCH(QByteArray, oldText);
    QFETCH(bool, edited);
    QFETCH(bool, undo);
    QFETCH(QString, message);

    const QString htaccess = root_ + QStringLiteral("/.htaccess");
    // Only a non-null old text is written; a null one leaves the root without .htaccess.
    if (!oldText.isNull())
        QVERIFY(PutFile(htaccess, oldText));
    // Same rule as in the failure test: the Options line is kept only when there was an old file,
    // and the new 404 line is appended.
    const QByteArray newText =
        (oldText.isNull() ? QByteArray() : QByteArray("Options -Indexes\r\n"))
        + "ErrorDocument 404 /fehler/404.htm\r\n";
    const QByteArray editedText = newText + "# bearbeitet\r\n";
    // Without the edited flag, editedFile stays empty and the subclass behaves like the base.
    DesktopWithEditor desktop;
    if (edited) {
        desktop.editedFile = htaccess;
        desktop.editedText = editedText;
    }
    Form1 form(desktop);
    form.show();
    ChooseRootAndPage(form, desktop, root_, QStringLiteral("fehler/404.htm"));

    // true answers the report box with its extra button, which asks for the undo.
    desktop.ExpectReport(undo);
    // A message box answer is queued only for the rows that expect a message afterwards.
    if (!message.isEmpty())
        desktop.ExpectMsgBox(MsgBoxResult::Ok);
    form.Btn(Form1::StartBtn)->click();

    QVERIFY(desktop.AllAnswersUsed());
    // The extra button is offered in every row, including the one answered with OK.
    QCOMPARE(desktop.reports.value(0).extraButton, QStringLiteral("&Rückgängig machen"));
    // Only after this replacement does the expected text hold the native root.
    message.replace(QStringLiteral("<root>"), QDir::toNativeSeparators(root_));
    QCOMPARE(MessageTexts(desktop), message.isEmpty() ? QStringList() : QStringList{message});
    // A refused undo is reported with the critical style; a done undo with the information style.
    if (!message.isEmpty())
        QCOMPARE(desktop.CallsOf(QStringLiteral("MsgBox")).value(0).args.value(1),
                 QString::number(edited ? MsgBoxStyle::Critical : MsgBoxStyle::Information));
    // Trace: an edited file stays as edited; OK keeps the new text; an undo restores the old text,
    // and a null old text means the file must be gone.
    const QByteArray expected = edited ? editedText : !undo ? newText : oldText;  // null: none
    QCOMPARE(QFile::exists(htaccess), !expected.isNull());
    if (!expected.isNull())
        QCOMPARE(ReadBytes(htaccess), expected);
    // Nothing is left beside it.
    const QStringList entries =
        expected.isNull() ? QStringList{"fehler"} : QStringList{".htaccess", "fehler"};
    // The root holds exactly .htaccess (if expected) and fehler, so the undo leaves no copies of
    // any kind behind.
    QCOMPARE(EntriesOf(root_), entries);
}

// Under the lines of the change, the "Fertig" box tells what the site check
// found: its heading, the first ten findings with what to do, the rest in
// the details after the dropped lines, and the notes; the warning icon for
// findings about the site. The live check adds its own findings to the
// static ones, which come first.
void Form1CommandsTest::startShowsWhatTheCheckFound_data()
{
    // Number of relative image links in the page; twelve goes beyond the ten findings the box
    // shows.
    QTest::addColumn<int>("relativeLinks");

    QTest::newRow("nothing found") << 0;
    QTest::newRow("one relative link") << 1;
    QTest::newRow("twelve relative links: ten in the box") << 12;
}

void Form1CommandsTest::startShowsWhatTheCheckFound()
{
    QFETCH(int, relativeLinks);

    QByteArray page = "<!DOCTYPE html>\n<title>Nicht gefunden</title>\n";
    for (int link = 1; link <= relativeLinks; ++link) {
        const QByteArray picture = "bild-" + QByteArray::number(link) + ".png";
        page += "<img src=\"" + picture + "\" alt=\"\">\n";
        // Each picture is written into the fehler folder, so the link targets exist beside the
        // page.
        QVERIFY(PutFile(root_ + QStringLiteral("/fehler/") + QString::fromLatin1(picture), "PNG"));
    }
    QVERIFY(PutFile(root_ + QStringLiteral("/fehler/404.htm"), page));
    QVERIFY(PutFile(root_ + QStringLiteral("/.htaccess"), "ErrorDocument 404 /alt.htm\r\n"));
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    ChooseRootAndPage(form, desktop, root_, QStringLiteral("fehler/404.htm"));

    desktop.ExpectReport(false);
    form.Btn(Form1::StartBtn)->click();
    QVERIFY(desktop.AllAnswersUsed());
    const ReportBox box = desktop.reports.value(0);
    QCOMPARE(box.headline, Done);
    // The first four lines are the appended line, the page, the count of removed lines and an
    // empty separator; the site check follows from index 4.
    QCOMPARE(
        box.lines.mid(0, 4),
        (QStringList{"Angefügte Zeile: ErrorDocument 404 /fehler/404.htm",
                     "Fehlerseite: /fehler/404.htm", "Alte 404-Zeilen entfernt: 1", QString()}));
    const QString heading = box.lines.value(4);
    const QString dropped = QStringLiteral(
        "Entfernte Zeilen, mit ihren Nummern in der alten Datei:\n"
        "Zeile 1: ErrorDocument 404 /alt.htm");
    QVERIFY2(box.details.startsWith(dropped), qPrintable(box.details));
    // The notes are always the last line of the box.
    const QString notes = box.lines.last();
    QVERIFY2(notes.startsWith(QStringLiteral("Hinweise:\n  ")), qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("„AllowOverride FileInfo“")), qPrintable(notes));
#ifndef Q_OS_LINUX
    // Elsewhere than on Linux the notes must say that the Apache check was not run.
    QVERIFY2(notes.contains(QStringLiteral(
                 "Die Prüfung mit Apache auf diesem Rechner: unter Windows nicht geprüft.")),
             qPrintable(notes));
#endif

    // With no findings, the heading says nothing was found, the details hold only the dropped
    // lines and the icon is Information.
    if (relativeLinks == 0) {
        QCOMPARE(box.lines.mid(4),
                 (QStringList{QStringLiteral("Die Site-Prüfung hat nichts gefunden."), QString(),
                              notes}));
        QCOMPARE(box.details, dropped);
        QCOMPARE(box.icon, ReportBox::Icon::Information);
        return;
    }
    // The heading counts them all; the first ten stand in the box, each
    // after an empty line, the static ones first, in the order of the
    // page's lines.
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("^Die Site-Prüfung hat (\\d+) Befunde? zur Site:$"))
            .match(heading);
    // "Befunde?" accepts the heading in both singular and plural.
    QVERIFY2(count.hasMatch(), qPrintable(heading));
    const int total = count.captured(1).toInt();
    // The total may exceed the number of links, because the live check can add findings of its
    // own.
    QVERIFY(total >= relativeLinks);
    const int shown = std::min(total, 10);
    // inBox alternates an empty line with one finding's text, the title first, then indented
    // lines.
    const QStringList inBox = box.lines.mid(5, 2 * shown);
    for (int index = 0; index < shown; ++index) {
        QCOMPARE(inBox.value(2 * index), QString());
        QCOMPARE(FindingTitles(inBox.value(2 * index + 1)).size(), 1);
    }
    const QStringList titles = FindingTitles(inBox.join(u'\n'));
    for (int link = 1; link <= std::min(relativeLinks, 10); ++link) {
        const QString title = titles.value(link - 1);
        QVERIFY2(title.startsWith(QStringLiteral("relativer-verweis: "))
                     && title.endsWith(QStringLiteral(", Zeile %1").arg(link + 2)),
                 qPrintable(title));
    }
    // The remedy of the first finding names the link written from the root: "/fehler/bild-1.png".
    QVERIFY(
        inBox.value(1).contains(QStringLiteral("\n  Abhilfe: Schreiben Sie den Verweis ab "
                                               "dem Hauptverzeichnis: „/fehler/bild-1.png“.")));
    // Those beyond ten follow in the details, after the dropped lines.
    const QStringList rest = box.lines.mid(5 + 2 * shown);
    // Heading that opens the findings past the tenth in the details.
    const QString moreHeading = QStringLiteral("Weitere Befunde der Site-Prüfung, ab dem elften:");
    // Up to ten findings: only an empty line and the notes follow, and the details hold only the
    // dropped lines.
    if (total <= 10) {
        QCOMPARE(rest, (QStringList{QString(), notes}));
        QCOMPARE(box.details, dropped);
    } else {
        QCOMPARE(rest,
                 (QStringList{QString(),
                              QStringLiteral("… und %1 weitere in den Details.").arg(total - 10),
                              QString(), notes}));
        QVERIFY2(box.details.startsWith(dropped + QStringLiteral("\n\n") + moreHeading
                                        + QStringLiteral("\n\n")),
                 qPrintable(box.details));
        const QStringList further = FindingTitles(box.details.mid(dropped.size()));
        QCOMPARE(further.size(), total - 10);
        for (int link = 11; link <= relativeLinks; ++link)
            QVERIFY2(further.value(link - 11).endsWith(QStringLiteral(", Zeile %1").arg(link + 2)),
                     qPrintable(further.value(link - 11)));
    }
    // Any finding about the site switches the box to the warning icon.
    QCOMPARE(box.icon, ReportBox::Icon::Warning);
}

// The live check runs on the event loop behind a progress dialog over the
// window, and "&Start" cannot be pressed again until the command is over.
// Cancelled, the box says that the live check was not done, and why.
void Form1CommandsTest::startWaitsForTheLiveCheck_data()
{
    QTest::addColumn<bool>("cancel");

    QTest::newRow("to its end") << false;
    QTest::newRow("cancelled") << true;
}

void Form1CommandsTest::startWaitsForTheLiveCheck()
{
#ifndef Q_OS_LINUX
    // QSKIP ends the test here, so on other systems the data rows are not run.
    QSKIP("The live check runs on Linux only.");
#endif
    QFETCH(bool, cancel);

    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    ChooseRootAndPage(form, desktop, root_, QStringLiteral("fehler/404.htm"));
    // Start's enabled state, sampled at each progress callback while the check runs.
    QList<bool> startEnabled;
    // Cancelling at the first step leaves the rest of the check undone, and the notes must say so.
    desktop.onProgress = [&](int done, int) {
        startEnabled.append(form.Btn(Form1::StartBtn)->isEnabled());
        if (cancel && done == 1)
            desktop.PressCancel();
    };

    desktop.ExpectReport(false);
    form.Btn(Form1::StartBtn)->click();
    QVERIFY(desktop.AllAnswersUsed());
    // The progress dialog gets its text and the window as its owner.
    QCOMPARE(desktop.CallsOf(QStringLiteral("CreateProgressDialog")).value(0).args,
             (QStringList{QStringLiteral("Die Site wird mit einem eigenen Apache auf diesem "
                                         "Rechner geprüft …"),
                          QStringLiteral("Form1")}));
    // Closed before the box opens.
    QStringList order;
    // The prefix "ProgressDialog.C" picks out the Cancel and Close calls among the progress calls.
    for (const auto& call : desktop.calls)
        if (call.kind.startsWith(QLatin1String("ProgressDialog.C")) || call.kind == "ShowReport")
            order.append(call.kind);
    QCOMPARE(order,
             cancel ? (QStringList{"ProgressDialog.Cancel", "ProgressDialog.Close", "ShowReport"})
                    : (QStringList{"ProgressDialog.Close", "ShowReport"}));
    // At least one sample was taken, Start was disabled in all of them, and it is enabled again
    // once the command is over.
    QVERIFY(!startEnabled.isEmpty());
    QVERIFY(!startEnabled.contains(true));
    QVERIFY(form.Btn(Form1::StartBtn)->isEnabled());
    const QString notes = desktop.reports.value(0).lines.last();
    const QString notDone = QStringLiteral(
        "Die Prüfung mit Apache auf diesem Rechner wurde nicht ausgeführt: Sie haben sie "
        "abgebrochen.");
    // The note about the undone check appears exactly when the user cancelled.
    QVERIFY2(notes.contains(notDone) == cancel, qPrintable(notes));
    if (!cancel) {
        // Run to its end, there is one SetProgress call for each callback recorded.
        QCOMPARE(desktop.CallsOf(QStringLiteral("ProgressDialog.SetProgress")).size(),
                 startEnabled.size());
        QVERIFY2(!notes.contains(QStringLiteral("nicht ausgeführt")), qPrintable(notes));
    }
}

void Form1CommandsTest::helpOpensTheHelpFileOrSaysItIsMissing_data()
{
    QTest::addColumn<bool>("helpFileThere");
    QTest::newRow("hilfe.htm beside the program") << true;
    QTest::newRow("no help file") << false;
}

void Form1CommandsTest::helpOpensTheHelpFileOrSaysItIsMissing()
{
    QFETCH(bool, helpFileThere);

    // The help file is put in the root, and appPath points there, so the form looks for it beside
    // the program.
    const QString helpFile = root_ + QStringLiteral("/hilfe.htm");
    if (helpFileThere)
        QVERIFY(PutFile(helpFile, "<html></html>"));
    ScriptedDesktop desktop;
    desktop.appPath = QDir::toNativeSeparators(root_);
    Form1 form(desktop);
    if (!helpFileThere)
        desktop.ExpectMsgBox(MsgBoxResult::Ok);
    form.Btn(Form1::HelpBtn)->click();

    QVERIFY(desktop.AllAnswersUsed());
    const auto opened = desktop.CallsOf(QStringLiteral("ShellExecuteDocument"));
    if (helpFileThere) {
        QCOMPARE(opened.size(), 1);
        // The shell gets the native path of the file and the window as owner.
        QCOMPARE(opened[0].args, (QStringList{QDir::toNativeSeparators(helpFile), "Form1"}));
        QVERIFY(desktop.CallsOf(QStringLiteral("MsgBox")).isEmpty());
    } else {
        QVERIFY(opened.isEmpty());
        QCOMPARE(MessageTexts(desktop),
                 QStringList{
                     QStringLiteral("Die Online-Hilfe konnte leider nicht gefunden werden ...")});
        QCOMPARE(desktop.CallsOf(QStringLiteral("MsgBox")).value(0).args.value(2),
                 QStringLiteral("Form1"));
    }
}

void Form1CommandsTest::endEndsTheProgram()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    // End ends the program exactly once, through the desktop's EndProgram.
    form.Btn(Form1::EndBtn)->click();
    QVERIFY(desktop.ended);
    QCOMPARE(desktop.CallsOf(QStringLiteral("EndProgram")).size(), 1);
}

namespace {

// A desktop whose shell cannot take a document for lack of memory.
class DesktopOutOfMemory : public ScriptedDesktop {
public:
    // Every document handed to the shell fails with bad_alloc; the test reaches it by clicking
    // Image1.
    void ShellExecuteDocument(QObject*, const QString&) override { throw std::bad_alloc(); }
};

}  // namespace

// The window's commands end at the boundary: the user is told, over this
// window, and both settings stay.
void Form1CommandsTest::aFailingCommandIsToldOverTheWindow()
{
    DesktopOutOfMemory desktop;
    Form1 form(desktop);
    form.show();
    ChooseRootAndPage(form, desktop, root_, QStringLiteral("fehler/404.htm"));
    const WindowState complete = StateOf(form);

    desktop.ExpectMsgBox(MsgBoxResult::Ok);
    // Image1 is looked up as a plain widget and clicked with the mouse rather than through a
    // button's click().
    QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Image1")), Qt::LeftButton);

    QVERIFY(desktop.AllAnswersUsed());
    const auto box = desktop.CallsOf(QStringLiteral("MsgBox")).value(0).args;
    // The box must name the lack of memory, carry the critical style and sit over Form1.
    QVERIFY2(box.value(0).contains(QStringLiteral("Arbeitsspeicher")), qPrintable(box.value(0)));
    QCOMPARE(box.value(1), QString::number(MsgBoxStyle::Critical));
    QCOMPARE(box.value(2), QStringLiteral("Form1"));
    // After the failure the window stays open and both settings are kept.
    QVERIFY(form.isVisible());
    QCOMPARE(StateOf(form), complete);
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(Form1CommandsTest)
#include "tst_form1commands.moc"
