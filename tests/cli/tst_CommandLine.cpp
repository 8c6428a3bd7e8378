/*
 * Starts the built program as a separate process and checks its exit code, both output streams and
 * the .htaccess it leaves. LayOut lays each row's files out in a new temporary folder; Start puts
 * that folder's path in for "{dir}" and runs the program there; VerifyRun or the test's own checks
 * judge the Run; the test then reads the .htaccess back. Tests without a fixture reset dir_ first,
 * so the program starts in the system temp folder. writes compares the bytes written,
 * checksWithoutWriting proves --pruefen leaves the very same file, and refusesAndFails puts odd
 * content, a folder or a self-link where the .htaccess goes and can cap the size of files the
 * program writes.
 */
#include "tests/support/FixtureFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

using Files = QMap<QString, QByteArray>;

namespace {

// An error page with no references, so the site check has nothing to find in it.
const QByteArray CleanPage = "<!DOCTYPE html>\n<title>Nicht gefunden</title>\n<p>Fehlt.</p>\n";
// "stil.css" is relative and resolves only in the page's own folder, site/fehler, where Site puts
// a stylesheet.
const QByteArray PageWithRelativeStylesheet =
    "<!DOCTYPE html>\n<link rel=\"stylesheet\" href=\"stil.css\">\n<title>Nicht gefunden</title>\n";
// The exact line the program appends; the written file ends in CRLF, which the expected bytes must
// match.
const QByteArray Directive = "ErrorDocument 404 /fehler/404.htm\r\n";

// A site in "site" with its error page, a stylesheet beside it and a start
// page, and a file outside it; a row adds or replaces files.
Files Site(const Files& changes = {})
{
    // draussen.htm lies outside the web root "site" and serves the refusal rows.
    Files files{{"site/fehler/404.htm", CleanPage},
                {"site/fehler/stil.css", "body { color: #333; }\n"},
                {"site/index.html", "Startseite"},
                {"draussen.htm", CleanPage}};
    // insert replaces a default file with the same key, so a row can swap out the error page.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        files.insert(it.key(), it.value());
    return files;
}

// The defaults stay when Start gives up after its timeout, so such a run fails on its exit code,
// with err saying why.
struct Run {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

}  // namespace

// The program's command line, started for real without a display (no
// DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), as a script or CI
// starts it: what it writes, what it prints on which stream, and its exit
// code. Its site check asks the installed Apache; when the test runs as
// root, that server reads the site as the system server's user, so the
// fixtures are readable by all.
class CommandLineTest : public QObject {
    Q_OBJECT

private:
    // Empty when no fixture is laid out; Start then substitutes an empty path for "{dir}" and runs
    // in the system temp folder.
    std::unique_ptr<QTemporaryDir> dir_;

    // Dereferences dir_, so it needs a fixture from LayOut first.
    QString Path(const QString& relative) const { return dir_->filePath(relative); }
    QString Htaccess() const { return Path("site/.htaccess"); }

    // Returns false on the first step that fails: no temporary folder, its permissions not
    // widened, or a file that PutFile could not write.
    bool LayOut(const Files& files)
    {
        // A new folder for every call; assigning releases the previous QTemporaryDir, which
        // removes its folder.
        dir_ = std::make_unique<QTemporaryDir>();
        // Others get read and search access to the folder so that a server reading the site as
        // another user can reach the fixtures.
        if (!dir_->isValid()
            || !QFile::setPermissions(
                dir_->path(),
                QFile::permissions(dir_->path()) | QFile::ReadOther | QFile::ExeOther))
            return false;
        for (auto it = files.begin(); it != files.end(); ++it)
            if (!PutFile(Path(it.key()), it.value()))
                return false;
        return true;
    }

    // Runs the program in the folder, "{dir}" in an argument standing for the fixture's folder.
    Run Start(QStringList arguments, const QString& folder = {},
              const std::function<void()>& inChild = {})
    {
        // Only arguments are substituted here; callers replace "{dir}" in their expected texts
        // themselves.
        for (QString& argument : arguments)
            argument.replace("{dir}", dir_ ? dir_->path() : QString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these the program has no display to use, as when a script or CI starts it.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        QProcess program;
        program.setProcessEnvironment(environment);
        // folder is relative to the fixture; without a fixture the program starts in the system
        // temp folder.
        program.setWorkingDirectory(dir_ ? Path(folder) : QDir::tempPath());
        // Qt runs the modifier in the child after fork and before exec, so limits set there affect
        // the program only.
        if (inChild)
            program.setChildProcessModifier(inChild);
        // The program's path comes from a build macro; nothing is run through a shell.
        program.start(SEITENLOTSE_PROGRAM, arguments);
        Run run;
        // Two minutes, in milliseconds; the process is killed and reaped so no child outlives the
        // test.
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            run.err = "läuft noch nach zwei Minuten";
            return run;
        }
        // A crash is kept apart from the exit code, since VerifyRun rejects any crashed run
        // whatever its code.
        run.crashed = program.exitStatus() == QProcess::CrashExit;
        run.exitCode = program.exitCode();
        // Both streams are read as UTF-8 after the process ended, so nothing is lost to pipe
        // timing.
        run.out = QString::fromUtf8(program.readAllStandardOutput());
        run.err = QString::fromUtf8(program.readAllStandardError());
        return run;
    }

    // The exit code, each text on its stream, and nothing on the other: a
    // result has no error output, a refusal no result.
    static void VerifyRun(const Run& run, int exitCode, const QStringList& out,
                          const QStringList& err)
    {
        // Appended to every failure message, so a failing row shows both streams in full.
        const QString shown = QString("\nAusgabe:\n%1\nFehlerausgabe:\n%2").arg(run.out, run.err);
        QVERIFY2(!run.crashed && run.exitCode == exitCode,
                 qPrintable(QString("Rückgabewert %1 statt %2").arg(run.exitCode).arg(exitCode)
                            + shown));
        for (const QString& text : out)
            QVERIFY2(run.out.contains(text), qPrintable("„" + text + "“ fehlt" + shown));
        for (const QString& text : err)
            QVERIFY2(run.err.contains(text), qPrintable("„" + text + "“ fehlt" + shown));
        // An empty list is not "anything goes": the matching stream must then be empty.
        if (err.isEmpty())
            QVERIFY2(run.err.isEmpty(), qPrintable("Fehlerausgabe ohne Fehler" + shown));
        if (out.isEmpty())
            QVERIFY2(run.out.isEmpty(), qPrintable("Ausgabe ohne Ergebnis" + shown));
        // The .htaccess is written with CRLF, but the terminal output must hold no CR at all.
        QVERIFY2(!run.out.contains('\r') && !run.err.contains('\r'),
                 qPrintable("CR in der Ausgabe" + shown));
    }

private slots:
    void callsWithoutPaths_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QStringList>("err");

        // The short usage text printed after a wrong call.
        const QStringList usage{"Aufruf: seitenlotse [--pruefen] WEB-HAUPTVERZEICHNIS FEHLERSEITE",
                                "Mehr mit „seitenlotse --help“."};
        // German where Qt's translations are installed, as the test command installs them.
        const QStringList help{"Aufruf: seitenlotse [Optionen] WEB-HAUPTVERZEICHNIS FEHLERSEITE",
                               "Optionen:",
                               "  --pruefen             Nichts schreiben",
                               "Argumente:",
                               "  WEB-HAUPTVERZEICHNIS  Der Ordner",
                               "Rückgabewerte:",
                               "  0   geschrieben (oder geprüft), und die Prüfung fand nichts",
                               "  1   ",
                               "  2   abgelehnt",
                               "  3   fehlgeschlagen",
                               "  64  falscher Aufruf"};
        // Help goes to standard output with exit code 0, and standard error stays empty.
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QStringList{};
        QTest::newRow("-h") << QStringList{"-h"} << 0 << help << QStringList{};
        // The version macro is pasted into the literal; the text must end in a newline.
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << QStringList{"Seitenlotse " SEITENLOTSE_VERSION "\n"}
            << QStringList{};
        // 64 is the exit code for a wrong call; the message is followed by the usage lines.
        QTest::newRow("no paths") << QStringList{"--pruefen"} << 64 << QStringList{}
                                  << QStringList{"WEB-HAUPTVERZEICHNIS und FEHLERSEITE fehlen."}
                + usage;
        QTest::newRow("one path") << QStringList{"/srv/site"} << 64 << QStringList{}
                                  << QStringList{"FEHLERSEITE fehlt."};
        QTest::newRow("three paths") << QStringList{"a", "b", "c"} << 64 << QStringList{}
                                     << QStringList{"Zu viele Argumente."};
        // An empty string is rejected as a path rather than taken as the current folder.
        QTest::newRow("an empty path") << QStringList{"", "b"} << 64 << QStringList{}
                                       << QStringList{"Ein leerer Pfad ist kein Argument."};
        QTest::newRow("an unknown option") << QStringList{"--gibtesnicht", "a", "b"} << 64
                                           << QStringList{} << QStringList{"gibtesnicht"} + usage;
        // Qt's window options combined with the two paths are refused instead of being passed on.
        QTest::newRow("a window option with the paths")
            << QStringList{"-style", "fusion", "a", "b"} << 64 << QStringList{}
            << QStringList{"„-style“ gilt nur für das Fenster"};
    }

    void callsWithoutPaths()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, out);
        QFETCH(QStringList, err);

        // No fixture: these calls need no files, and "{dir}" becomes empty.
        dir_.reset();
        VerifyRun(Start(arguments), exitCode, out, err);
    }

    // Qt's own options alone open the window, which takes them: an unknown
    // platform plugin makes Qt give up, naming it.
    void windowOptionsOpenTheWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("-platform") << QStringList{"-platform", "kein-solches-plugin"};
        QTest::newRow("-style and --platform")
            << QStringList{"-style", "fusion", "--platform", "kein-solches-plugin"};
    }

    void windowOptionsOpenTheWindow()
    {
        QFETCH(QStringList, arguments);

        dir_.reset();
        const Run run = Start(arguments);
        // The program must not reject these options itself: Qt names the missing plugin, the exit
        // code is not 64, and nothing reaches standard output.
        QVERIFY2(run.err.contains("\"kein-solches-plugin\""), qPrintable(run.err));
        QVERIFY(run.exitCode != 64 && run.out.isEmpty());
    }

    void writes_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("folder");  // where the program starts, in the fixture
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QStringList>("err");
        QTest::addColumn<QByteArray>("htaccess");  // afterwards; empty: none

        // What the window's "Fertig" box tells, then the site check.
        const QStringList clean{
            "Fertig: Alle Eintragungen abgeschlossen.\n"
            "Datei: {dir}/site/.htaccess\n"
            "Angefügte Zeile: ErrorDocument 404 /fehler/404.htm\n"
            "Fehlerseite: /fehler/404.htm\n",
            "\n\nDie Site-Prüfung hat nichts gefunden.\n\nHinweise:\n  "};
        // Both paths absolute, with the fixture folder put in for "{dir}".
        QTest::newRow("absolute paths")
            << Site() << "" << QStringList{"{dir}/site", "{dir}/site/fehler/404.htm"} << 0 << clean
            << QStringList{} << Directive;
        QTest::newRow("relative to the current folder")
            << Site() << "" << QStringList{"site/", "site/fehler/404.htm"} << 0 << clean
            << QStringList{} << Directive;
        // Started in site/fehler, so ".." is the web root and "404.htm" the page.
        QTest::newRow("relative from inside the site")
            << Site() << "site/fehler" << QStringList{"..", "404.htm"} << 0 << clean
            << QStringList{} << Directive;
        // The row expects ".." after a folder that does not exist to be resolved without looking
        // it up, with "." and "//" dropped.
        QTest::newRow(".. and . resolved, through a folder that does not exist")
            << Site() << ""
            << QStringList{"site/gibt-es-nicht/..", "./site//fehler/../fehler/404.htm"} << 0
            << clean << QStringList{} << Directive;
        // An older 404 line is removed and others are kept, the kept line gets CRLF, and the
        // report gives the removed line its number in the old file, 2.
        QTest::newRow("old 404 lines go, the rest stays")
            << Site({{"site/.htaccess", "Options -Indexes\nErrorDocument 404 /alt.htm\n"}}) << ""
            << QStringList{"site", "site/fehler/404.htm"} << 0
            << clean
                   + QStringList{"Alte 404-Zeilen entfernt: 1\n\n"
                                 "Entfernte Zeilen, mit ihren Nummern in der alten Datei:\n"
                                 "Zeile 2: ErrorDocument 404 /alt.htm\n\n"}
            << QStringList{} << "Options -Indexes\r\n" + Directive;

        // Exit 1 when a check finds something; the static check and the live Apache check each
        // report the relative stylesheet, and the .htaccess is still written.
        QTest::newRow("relative stylesheet: the site check's and the live check's findings")
            << Site({{"site/fehler/404.htm", PageWithRelativeStylesheet}}) << ""
            << QStringList{"site", "site/fehler/404.htm"} << 1
            << QStringList{"Die Site-Prüfung hat 2 Befunde zur Site:\n\n",
                           "relativer-verweis: /fehler/404.htm, Zeile 2\n"
                           "  Der relative Verweis „stil.css“ gilt nur im Ordner der Seite",
                           "  Abhilfe: Schreiben Sie den Verweis ab dem Hauptverzeichnis: "
                           "„/fehler/stil.css“.\n",
                           "apache-verweis: /fehler/404.htm: Verweis „stil.css“\n",
                           "die Fehlerseite erscheint dort ohne ihr Stylesheet."}
            << QStringList{} << Directive;

        // A root-relative base href makes "stil.css" resolve to /fehler/stil.css, so neither check
        // reports it.
        QTest::newRow("a root-relative <base href> anchors it: both checks find nothing")
            << Site({{"site/fehler/404.htm",
                      "<!DOCTYPE html>\n<base href=\"/fehler/\">\n" + PageWithRelativeStylesheet}})
            << "" << QStringList{"site", "site/fehler/404.htm"} << 0 << clean << QStringList{}
            << Directive;

        const QString outside =
            "Die von Ihnen angegebene Datei liegt außerhalb des Pfades, welchen Sie als "
            "Hauptverzeichnis Ihrer lokalen Web-Seiten angegeben haben.";
        // ".." twice from site/fehler leaves the web root; exit 2, and no .htaccess is created.
        QTest::newRow("out of the web root by ..: refused")
            << Site() << "" << QStringList{"site", "site/fehler/../../draussen.htm"} << 2
            << QStringList{}
            << QStringList{outside, "Fehlerseite: „{dir}/draussen.htm“",
                           "Web-Hauptverzeichnis: „{dir}/site/“"}
            << QByteArray();
        // "site-alt" starts with the same characters as "site", yet the page counts as outside, so
        // being inside is judged by whole folder names.
        QTest::newRow("the page is the web root's neighbour with the same start: refused")
            << Site({{"site-alt/404.htm", CleanPage}}) << ""
            << QStringList{"site", "site-alt/404.htm"} << 2 << QStringList{} << QStringList{outside}
            << QByteArray();
        // Both rows below expect this hint pointing at the page inside the web root.
        const QString meant =
            "\nGemeint ist wohl „{dir}/site/fehler/404.htm“: Die Befehlszeile liest die "
            "Fehlerseite vom aktuellen Ordner aus, nicht vom Web-Hauptverzeichnis.";
        // The page given as the window's label shows it, a root-relative path, does not exist as a
        // file path, so the hint follows.
        QTest::newRow("the page as the window's label shows it: refused with what was meant")
            << Site() << "" << QStringList{"site", "/fehler/404.htm"} << 2 << QStringList{}
            << QStringList{"Die Fehlerseite „/fehler/404.htm“ ist nicht vorhanden oder keine "
                           "Datei." + meant}
            << QByteArray();
        // Read from the current folder, "fehler/404.htm" names {dir}/fehler/404.htm, which does
        // not exist.
        QTest::newRow("the page relative to the web root: refused with what was meant")
            << Site() << "" << QStringList{"site", "fehler/404.htm"} << 2 << QStringList{}
            << QStringList{"Die Fehlerseite „{dir}/fehler/404.htm“ ist nicht vorhanden", meant}
            << QByteArray();
        QTest::newRow("no such page anywhere: refused")
            << Site() << "" << QStringList{"site", "site/fehlt.htm"} << 2 << QStringList{}
            << QStringList{"Die Fehlerseite „{dir}/site/fehlt.htm“ ist nicht vorhanden oder "
                           "keine Datei.\n"}
            << QByteArray();
        // A folder where the page should be is refused like a missing page.
        QTest::newRow("a folder as the page: refused")
            << Site() << "" << QStringList{"site", "site/fehler"} << 2 << QStringList{}
            << QStringList{"„{dir}/site/fehler“ ist nicht vorhanden oder keine Datei."}
            << QByteArray();
        QTest::newRow("no such web root: refused")
            << Site() << "" << QStringList{"gibt-es-nicht", "site/fehler/404.htm"} << 2
            << QStringList{}
            << QStringList{"Das Web-Hauptverzeichnis „{dir}/gibt-es-nicht“ ist nicht vorhanden "
                           "oder kein Ordner."}
            << QByteArray();
        // A file where the web root should be is refused with the web root's message.
        QTest::newRow("a file as the web root: refused")
            << Site() << "" << QStringList{"draussen.htm", "draussen.htm"} << 2 << QStringList{}
            << QStringList{"„{dir}/draussen.htm“ ist nicht vorhanden oder kein Ordner."}
            << QByteArray();
    }

    void writes()
    {
        QFETCH(Files, files);
        QFETCH(QString, folder);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, out);
        QFETCH(QStringList, err);
        QFETCH(QByteArray, htaccess);

        // Expectations can only be completed after LayOut, when the fixture's path is known.
        QVERIFY(LayOut(files));
        for (QString& text : out)
            text.replace("{dir}", dir_->path());
        for (QString& text : err)
            text.replace("{dir}", dir_->path());
        VerifyRun(Start(arguments, folder), exitCode, out, err);
        // An empty expectation means the program must not have created a .htaccess.
        if (htaccess.isEmpty())
            QVERIFY(!QFile::exists(Htaccess()));
        else
            QCOMPARE(ReadBytes(Htaccess()), htaccess);
    }

    void checksWithoutWriting_data()
    {
        QTest::addColumn<QByteArray>("htaccess");  // empty: none
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("out");

        // The finding's name, followed by the file and, where known, the line.
        const QString notNamed = "fehlerseite-nicht-eingetragen: ";
        const QString remedy =
            "  Abhilfe: Tragen Sie die Seite ein: seitenlotse ohne --pruefen (oder „Start“ im "
            "Fenster) schreibt „ErrorDocument 404 /fehler/404.htm“ als letzte Zeile in die "
            ".htaccess.\n";
        QTest::newRow("named, as the program writes it")
            << Directive << 0
            << QStringList{
                   "Die .htaccess nennt diese Seite schon für den Fehler 404 "
                   "({dir}/site/.htaccess, Zeile 1: „/fehler/404.htm“).\n\n"
                   "Die Site-Prüfung hat nichts gefunden.\n"};
        QTest::newRow("named in quotes, a comment after it sets nothing")
            << QByteArray(
                   "ErrorDocument 404 /alt.htm\n"
                   "errordocument 0404 \"/fehler/%34%30%34.htm\"\n"
                   "# ErrorDocument 404 /alt.htm\n")
            << 0 << QStringList{"({dir}/site/.htaccess, Zeile 2: „/fehler/%34%30%34.htm“)"};
        // Without a .htaccess --pruefen reports the page as not set, exits with 1 and creates no
        // file.
        QTest::newRow("no .htaccess")
            << QByteArray() << 1
            << QStringList{notNamed + "{dir}/site/.htaccess\n"
                               "  Im Web-Hauptverzeichnis gibt es keine Datei .htaccess",
                           remedy};
        // A commented-out 404 line does not count.
        QTest::newRow("no 404 line")
            << QByteArray("Options -Indexes\n# ErrorDocument 404 /fehler/404.htm\n") << 1
            << QStringList{notNamed + "{dir}/site/.htaccess\n"
                               "  Die .htaccess nennt keine Seite für den Fehler 404",
                           remedy};
        QTest::newRow("a later line names another page")
            << QByteArray(Directive + "ErrorDocument 404 /andere.htm\n") << 1
            << QStringList{notNamed + "{dir}/site/.htaccess, Zeile 2\n"
                               "  Die .htaccess nennt für den Fehler 404 „/andere.htm“, nicht die "
                               "Seite /fehler/404.htm",
                           remedy, "apache-falsche-seite"};
        // A quoted text containing a blank is a message, not a page, so the page counts as not
        // set.
        QTest::newRow("a text with a blank, which Apache shows as it is")
            << QByteArray("ErrorDocument 404 \"/fehler/404.htm fehlt\"\n") << 1
            << QStringList{notNamed + "{dir}/site/.htaccess, Zeile 1\n"};
        QTest::newRow("a misspelled directive: the live check's finding")
            << QByteArray("RewriteEngin On\n" + Directive) << 1
            << QStringList{"Die .htaccess nennt diese Seite schon für den Fehler 404",
                           "Die Site-Prüfung hat 1 Befund zur Site:",
                           "apache-tippfehler: {dir}/site/.htaccess, Zeile 1\n",
                           "gemeint ist wohl „RewriteEngine“"};
    }

    void checksWithoutWriting()
    {
        QFETCH(QByteArray, htaccess);
        QFETCH(int, exitCode);
        QFETCH(QStringList, out);

        QVERIFY(LayOut(htaccess.isEmpty() ? Site() : Site({{"site/.htaccess", htaccess}})));
        for (QString& text : out)
            text.replace("{dir}", dir_->path());
        // The inode before the run, taken only when the row lays out a .htaccess.
        struct stat before {};
        QVERIFY(htaccess.isEmpty() || ::stat(QFile::encodeName(Htaccess()), &before) == 0);
        // Nothing may appear on standard error for any of these rows.
        VerifyRun(Start({"--pruefen", "site", "site/fehler/404.htm"}), exitCode, out, {});
        if (htaccess.isEmpty()) {
            QVERIFY(!QFile::exists(Htaccess()));
            return;
        }
        // The same file, not a new one with the same bytes.
        struct stat after {};
        QVERIFY(::stat(QFile::encodeName(Htaccess()), &after) == 0);
        // The same inode proves the file was left in place, not replaced by a copy with the same
        // bytes.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(ReadBytes(Htaccess()), htaccess);
    }

    // What the rewrite refuses and what fails leaves the old file as it was.
    void refusesAndFails_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>(
            "htaccess");  // its bytes, "Ordner" or "Kreis" (a link to itself)
        // When set, the child may write no file beyond 4096 bytes.
        QTest::addColumn<bool>("fileSizeLimit");  // the program may write 4 KiB per file
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("err");

        const QStringList write{"site", "site/fehler/404.htm"};
        // A UTF-16 byte-order mark: refused with exit 2, and the file stays as it was.
        QTest::newRow("UTF-16, which Apache cannot read: refused")
            << write << QByteArray("\xFF\xFE#\0\n\0", 6) << false << 2
            << "Die Datei „{dir}/site/.htaccess“ wurde nicht geändert: Sie ist in UTF-16 "
               "geschrieben";
        // Line ends of a single CR are refused rather than read as one long line.
        QTest::newRow("old Mac line ends: refused")
            << write << QByteArray("Options -Indexes\rErrorDocument 404 /alt.htm\r") << false << 2
            << "Die Datei „{dir}/site/.htaccess“ wurde nicht geändert";
        QTest::newRow("a folder in its place: refused")
            << write << QByteArray("Ordner") << false << 2
            << "Die Datei „{dir}/site/.htaccess“ konnte nicht geschrieben werden: An ihrer "
               "Stelle steht ein Ordner";
        // The old file is over 64 KiB, so rewriting it cannot stay under the 4 KiB limit; that is
        // a failure, exit 3, not a refusal.
        QTest::newRow("the file size limit: the write fails")
            << write << QByteArray(64 * 1024, '#') + "\n"
            << true << 3 << "Die Datei „{dir}/site/.htaccess“ konnte nicht geschrieben werden";
        // A link to itself fails to open with the system's "too many levels of symbolic links"
        // message, exit 3.
        QTest::newRow("links in a circle: the write fails")
            << write << QByteArray("Kreis") << false << 3
            << "Die Datei „{dir}/site/.htaccess“ konnte nicht geschrieben werden: Zu viele "
               "Ebenen symbolischer Verknüpfungen";
        // Even a check fails with exit 3 when the file cannot be read; the message names the file.
        QTest::newRow("links in a circle, only checked: the read fails") << QStringList{"--pruefen"}
                + write << QByteArray("Kreis") << false << 3 << "„{dir}/site/.htaccess“";
    }

    void refusesAndFails()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, htaccess);
        QFETCH(bool, fileSizeLimit);
        QFETCH(int, exitCode);
        QFETCH(QString, err);

        QVERIFY(LayOut(Site()));
        // LayOut leaves out the .htaccess, so it is made here in the form the row asks for.
        if (htaccess == "Ordner")
            QVERIFY(QDir().mkdir(Htaccess()));
        else if (htaccess == "Kreis")
            QVERIFY(QFile::link(".htaccess", Htaccess()));
        else
            QVERIFY(PutFile(Htaccess(), htaccess));
        // The lambda runs in the child, so the limit never applies to the test process.
        const Run run = Start(arguments, {}, [fileSizeLimit] {
            // Soft and hard limits are both 4096 bytes.
            const rlimit limit{4096, 4096};
            if (fileSizeLimit)
                ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        // Standard output must be empty, and the row's message must appear on standard error.
        VerifyRun(run, exitCode, {}, {err.replace("{dir}", dir_->path())});
        // Afterwards the folder, the self-link or the old bytes must be exactly as they were laid
        // out.
        if (htaccess == "Ordner")
            QVERIFY(QFileInfo(Htaccess()).isDir());
        else if (htaccess == "Kreis")
            QCOMPARE(QFile::symLinkTarget(Htaccess()), Htaccess());
        else
            QCOMPARE(ReadBytes(Htaccess()), htaccess);
    }
};

// A QCoreApplication main, without a GUI.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_CommandLine.moc"
