#include "check/Finding.h"
#include "check/live/ApacheModules.h"
#include "check/live/LiveCheck.h"
#include "check/live/LivePage.h"
#include "platform/system/ServerAccount.h"
#include "tests/livecheck/LiveCheckRun.h"
#include "tests/support/FixtureFiles.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using SiteCheck::LivePage;
using SiteCheck::LiveReference;
using SiteCheck::Report;

using SiteFiles = QMap<QString, QByteArray>;

namespace {

const QByteArray PageBytes =
    "<!DOCTYPE html>\n<title>Nicht gefunden</title>\n<p>Diese Seite gibt es nicht.</p>\n";
const QByteArray PlainHtaccess = "ErrorDocument 404 /fehler/404.htm\n";

// Every site has its page, a stylesheet beside it and a start page; a row
// adds or replaces files.
SiteFiles Site(const SiteFiles& files)
{
    SiteFiles site{{".htaccess", PlainHtaccess},
                   {"fehler/404.htm", PageBytes},
                   {"fehler/stil.css", "body { color: #333; }\n"},
                   {"index.html", "Startseite"}};
    for (auto it = files.begin(); it != files.end(); ++it)
        site.insert(it.key(), it.value());
    return site;
}

// The server may run as another user: everything readable, folders searchable.
bool LayOut(const QString& root, const SiteFiles& files)
{
    for (auto it = files.begin(); it != files.end(); ++it)
        if (!PutFile(root + '/' + it.key(), it.value()))
            return false;
    QProcess chmod;
    chmod.start("chmod", {"-R", "a+rX", root});
    return chmod.waitForFinished() && chmod.exitCode() == 0;
}

QList<LiveReference> References(const QStringList& stylesheets, const QStringList& others)
{
    QList<LiveReference> references;
    for (const QString& text : stylesheets)
        references.append({text, true});
    for (const QString& text : others)
        references.append({text, false});
    return references;
}

LivePage Page(const QString& root, const QList<LiveReference>& references,
              std::optional<QString> baseHref = std::nullopt)
{
    return {root,
            root + "/fehler/404.htm",
            std::move(baseHref),
            {references.begin(), references.end()}};
}

// "Site apache-verweis", "ThisComputer apache-modul-fehlt"
QStringList Findings(const Report& report)
{
    QStringList findings;
    for (const SiteCheck::Finding& finding : report.findings)
        findings.append(
            QString(finding.concern == SiteCheck::Concern::Site ? "Site " : "ThisComputer ")
            + finding.name);
    return findings;
}

QString AllTexts(const Report& report)
{
    QStringList texts;
    for (const SiteCheck::Finding& finding : report.findings)
        texts << finding.where << finding.what << finding.remedy;
    for (const QString& note : report.notes)
        texts << note;
    return texts.join('\n');
}

void VerifyTexts(const Report& report, const QStringList& texts)
{
    const QString all = AllTexts(report);
    for (const QString& text : texts)
        QVERIFY2(all.contains(text), qPrintable("„" + text + "“ fehlt in:\n" + all));
}

bool ProcessAlive(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // A zombie has ended; only its parent has not yet collected it.
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) != "Z";
}

}  // namespace

class LiveCheckTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    int sites_ = 0;

    QString NewRoot() { return dir_.filePath(QString("site-%1").arg(++sites_)); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // When the test runs as root, the server reads as the system server's user.
        QVERIFY(QFile::setPermissions(dir_.path(),
                                      QFile::permissions(dir_.path()) | QFile::ReadOther
                                          | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    }

    void judgesWhatTheServerAnswers_data()
    {
        QTest::addColumn<SiteFiles>("files");
        QTest::addColumn<QStringList>("stylesheets");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("baseHref");
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("notes");

        const SiteFiles assets{{"bilder/logo.png", "PNG"}, {"info/index.html", "Info"}};
        QTest::newRow("clean site") << Site(assets) << QStringList{"/fehler/stil.css"}
                                    << QStringList{"/bilder/logo.png",
                                                   "/",
                                                   "/info",
                                                   "https://example.org/x.css",
                                                   "//example.org/y.png",
                                                   "#oben",
                                                   "mailto:post@example.org",
                                                   "data:image/png;base64,AAAA",
                                                   "javascript:void(0)",
                                                   "/bilder/logo.png?v=2#x",
                                                   " /index.html "}
                                    << QString() << QStringList{} << QStringList{} << 0;
        QTest::newRow("relative references under a root-relative <base href>")
            << Site(assets) << QStringList{"stil.css"} << QStringList{"../bilder/logo.png"}
            << "/fehler/" << QStringList{} << QStringList{} << 0;
        QTest::newRow("relative stylesheet breaks three folders deep")
            << Site({{"fehler/css/stil.css", "p {}"}}) << QStringList{"css/stil.css"}
            << QStringList{} << QString() << QStringList{"Site apache-verweis"}
            << QStringList{"Verweis „css/stil.css“", "404 (nicht gefunden)", "ohne ihr Stylesheet",
                           "„/fehler/css/stil.css“"}
            << 0;
        QTest::newRow("stylesheet missing in the site")
            << Site({}) << QStringList{"/css/fehlt.css"} << QStringList{} << QString()
            << QStringList{"Site apache-verweis"}
            << QStringList{"404 (nicht gefunden)", "/css/fehlt.css fehlt"} << 0;
        QTest::newRow("stylesheet not sent as text/css")
            << Site({{"fehler/stil.txt", "p {}"}}) << QStringList{"/fehler/stil.txt"}
            << QStringList{} << QString() << QStringList{"Site apache-css-typ"}
            << QStringList{"„text/plain“"} << 0;
        QTest::newRow("misspelled directive")
            << Site({{".htaccess", PlainHtaccess + "RewriteEngin On\n"}})
            << QStringList{"/fehler/stil.css"} << QStringList{"/index.html"} << QString()
            << QStringList{"Site apache-tippfehler"}
            << QStringList{"Invalid command 'RewriteEngin'", "„RewriteEngine“",
                           ".htaccess, Zeile 2"}
            << 0;
        QTest::newRow("misspelled option")
            << Site({{".htaccess", "Options -Indexs\n" + PlainHtaccess}}) << QStringList{}
            << QStringList{} << QString() << QStringList{"Site apache-fehler-500"}
            << QStringList{"500 (interner Serverfehler)", "Illegal option Indexs"} << 0;
        QTest::newRow("directive of a module not installed here")
            << Site({{".htaccess", PlainHtaccess + "PassengerEnabled on\n"}})
            << QStringList{"/fehler/stil.css"} << QStringList{} << QString()
            << QStringList{"ThisComputer apache-modul-fehlt"}
            << QStringList{"auf diesem Rechner fehlt das Modul", "„PassengerEnabled“", "Zeile 2"}
            << 0;
        // Debian's apache2 enables no mod_rewrite; only a loaded one answers
        // /alt.css with the stylesheet.
        QTest::newRow("mod_rewrite loaded from mods-available") << Site(
            {{".htaccess",
              "RewriteEngine On\nRewriteRule ^alt\\.css$ /fehler/stil.css [L]\n" + PlainHtaccess}})
                                                                << QStringList{"/alt.css"}
                                                                << QStringList{} << QString()
                                                                << QStringList{} << QStringList{}
                                                                << 0;
        QTest::newRow("front controller takes every missing address")
            << Site({{".htaccess",
                      PlainHtaccess
                          + "RewriteEngine On\nRewriteCond %{REQUEST_FILENAME} !-f\n"
                            "RewriteCond %{REQUEST_FILENAME} !-d\n"
                            "RewriteRule . /index.html [L]\n"}})
            << QStringList{} << QStringList{} << QString() << QStringList{"Site apache-kein-404"}
            << QStringList{"mit 200 (OK) statt 404"} << 0;
        QTest::newRow("another page answers for missing addresses")
            << Site({{".htaccess", "ErrorDocument 404 /index.html\n"}}) << QStringList{}
            << QStringList{} << QString() << QStringList{"Site apache-falsche-seite"}
            << QStringList{"/fehler/404.htm"} << 0;
        // Only the host can answer over https; the server here cannot judge.
        QTest::newRow("every address sent to https")
            << Site({{".htaccess",
                      "RewriteEngine On\nRewriteCond %{HTTPS} off\n"
                      "RewriteRule ^ https://%{HTTP_HOST}%{REQUEST_URI} [R=301,L]\n"
                          + PlainHtaccess}})
            << QStringList{"/fehler/stil.css"} << QStringList{} << QString() << QStringList{}
            << QStringList{"nicht ausgeführt", "https://127.0.0.1"} << 1;
        // mod_include is installed but not loaded, as it runs commands.
        QTest::newRow("directive of a module the check does not load")
            << Site({{".htaccess", PlainHtaccess + "XBitHack on\n"}}) << QStringList{}
            << QStringList{} << QString() << QStringList{}
            << QStringList{"kein Urteil", "„XBitHack“", "Modul include"} << 1;
    }

    void judgesWhatTheServerAnswers()
    {
        QFETCH(SiteFiles, files);
        QFETCH(QStringList, stylesheets);
        QFETCH(QStringList, others);
        QFETCH(QString, baseHref);
        QFETCH(QStringList, findings);
        QFETCH(QStringList, texts);
        QFETCH(int, notes);

        const QString root = NewRoot();
        QVERIFY(LayOut(root, files));
        const std::optional<Report> report = RunLiveCheck(
            Page(root, References(stylesheets, others),
                 baseHref.isEmpty() ? std::nullopt : std::optional<QString>(baseHref)));
        QVERIFY(report);
        QVERIFY2(Findings(*report) == findings, qPrintable(AllTexts(*report)));
        QVERIFY2(report->notes.size() == static_cast<std::size_t>(notes),
                 qPrintable(AllTexts(*report)));
        VerifyTexts(*report, texts);
    }

    // The site's programs would leave a mark and answer with their output.
    void runsNoneOfTheSitesPrograms_data()
    {
        QTest::addColumn<QByteArray>("htaccess");
        QTest::addColumn<QByteArray>("page");

        const QByteArray mark = QFile::encodeName(dir_.filePath("spuren/gelaufen"));
        QTest::newRow("CGI") << QByteArray("Options +ExecCGI\nAddHandler cgi-script .htm\n")
                             << "#!/bin/sh\ntouch " + mark
                + "\nprintf 'Content-Type: text/plain\\n\\nlief'\n";
        QTest::newRow("server-side include")
            << QByteArray("Options +Includes\nAddOutputFilter INCLUDES .htm\n")
            << "<p><!--#exec cmd=\"touch " + mark + "\" --></p>\n";
    }

    void runsNoneOfTheSitesPrograms()
    {
        QFETCH(QByteArray, htaccess);
        QFETCH(QByteArray, page);

        const QString marks = dir_.filePath("spuren");
        QVERIFY(QDir().mkpath(marks));
        QVERIFY(::chmod(QFile::encodeName(marks).constData(), 0777) == 0);
        const QString root = NewRoot();
        QVERIFY(LayOut(root,
                       Site({{".htaccess", htaccess + PlainHtaccess}, {"fehler/404.htm", page}})));
        QVERIFY(QFile::setPermissions(root + "/fehler/404.htm",
                                      QFile::permissions(root + "/fehler/404.htm") | QFile::ExeOwner
                                          | QFile::ExeGroup | QFile::ExeOther));

        const std::optional<Report> report = RunLiveCheck(Page(root, {}));
        QVERIFY(report);
        QCOMPARE(Findings(*report), QStringList());
        QVERIFY(!QFile::exists(marks + "/gelaufen"));
    }

    // As root the server reads as the system server's user, as that server would.
    void judgesReadRightsAsTheServer_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("root's page, as root")
            << "root" << true << QStringList{"Site apache-falsche-seite"}
            << QStringList{"(13)Permission denied", "chmod o+r"};
        QTest::newRow("the server user's page, as root")
            << "www-data" << true << QStringList{} << QStringList{};
        QTest::newRow("our own page, as another user")
            << QString() << false << QStringList{} << QStringList{};
    }

    void judgesReadRightsAsTheServer()
    {
        QFETCH(QString, owner);
        QFETCH(bool, asRoot);
        QFETCH(QStringList, findings);
        QFETCH(QStringList, texts);

        if (asRoot != SystemCalls::RunsAsRoot())
            QSKIP(asRoot ? "needs root" : "needs another user than root");
        const QString root = NewRoot();
        QVERIFY(LayOut(root, Site({})));
        const QString page = root + "/fehler/404.htm";
        if (!owner.isEmpty()) {
            const std::optional<SystemCalls::Account> account = SystemCalls::LookUpAccount(owner);
            QVERIFY(account);
            QVERIFY(::chown(QFile::encodeName(page).constData(), account->user, account->group)
                    == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(page).constData(), 0600) == 0);

        const std::optional<Report> report = RunLiveCheck(Page(root, {}));
        QVERIFY(report);
        QCOMPARE(Findings(*report), findings);
        VerifyTexts(*report, texts);
    }

    void saysWhenItWasNotDone_data()
    {
        QTest::addColumn<QString>("apache");  // empty: the installed one
        QTest::addColumn<int>("cancelAt");    // -1: never; 0: at once; n: at progress step n
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("no Apache installed")
            << dir_.filePath("nicht-installiert/apache2") << -1
            << QStringList{"nicht ausgeführt", "kein Apache installiert"};
        QTest::newRow("Apache does not start")
            << dir_.filePath("kaputt/apache2") << -1
            << QStringList{"nicht ausgeführt", "ließ sich nicht starten", "AH00534"};
        QTest::newRow("cancelled while the server starts")
            << QString() << 0 << QStringList{"nicht ausgeführt", "abgebrochen"};
        QTest::newRow("cancelled between requests")
            << QString() << 2 << QStringList{"nicht ausgeführt", "abgebrochen"};
    }

    void saysWhenItWasNotDone()
    {
        QFETCH(QString, apache);
        QFETCH(int, cancelAt);
        QFETCH(QStringList, texts);

        // Stands for an Apache that fails as a broken installation does.
        QVERIFY(PutFile(dir_.filePath("kaputt/apache2"),
                        "#!/bin/sh\necho 'AH00534: apache2: Configuration error: No MPM loaded.' "
                        ">&2\nexit 1\n"));
        QVERIFY(QProcess::execute("chmod", {"-R", "a+rx", dir_.filePath("kaputt")}) == 0);
        const QString root = NewRoot();
        QVERIFY(LayOut(root, Site({})));

        qint64 serverId = 0;
        const auto cancel = [&](SiteCheck::LiveCheck& check, int done) {
            if (done == cancelAt) {
                serverId = check.ServerProcessId();
                check.Cancel();
            }
        };
        const QStringList binaries =
            apache.isEmpty() ? SiteCheck::DefaultApacheBinaries() : QStringList{apache};
        std::optional<Report> report;
        if (cancelAt == 0) {
            SiteCheck::LiveCheck check;
            QEventLoop loop;
            connect(&check, &SiteCheck::LiveCheck::Finished, &loop, [&](const Report& finished) {
                report = finished;
                loop.quit();
            });
            check.Start(Page(root, References({"/fehler/stil.css"}, {})), binaries);
            serverId = check.ServerProcessId();
            check.Cancel();
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            report = RunLiveCheck(Page(root, References({"/fehler/stil.css"}, {"/index.html"})),
                                  binaries, cancel);
        }
        QVERIFY(report);
        QCOMPARE(Findings(*report), QStringList());
        QCOMPARE(report->notes.size(), std::size_t(1));
        VerifyTexts(*report, texts);
        if (cancelAt >= 0) {
            QVERIFY(serverId > 0);
            QVERIFY(!ProcessAlive(serverId));
        }
    }

    // A server left behind would serve the site until someone stops it.
    void serverEndsWithTheProgram()
    {
        const QString root = NewRoot();
        QVERIFY(LayOut(root, Site({})));
        QProcess starter;
        // The killed starter cannot remove its server's folder: it goes with ours.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", dir_.path());
        starter.setProcessEnvironment(environment);
        starter.start(LIVECHECK_STARTER, {root, root + "/fehler/404.htm"});
        QVERIFY(starter.waitForStarted());
        QVERIFY(starter.waitForReadyRead(30000));
        const qint64 serverId = starter.readLine().trimmed().toLongLong();
        QVERIFY(serverId > 0);
        QVERIFY(ProcessAlive(serverId));

        ::kill(static_cast<pid_t>(starter.processId()), SIGKILL);
        QVERIFY(starter.waitForFinished());
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessAlive(serverId), 10000);
    }

    // Fedora has no "# Depends:" lines: the files' order holds, and
    // commented-out modules are installed too.
    void readsFedorasModuleSet()
    {
        const QString root = dir_.filePath("fedora");
        for (const char* module :
             {"mod_mpm_prefork.so", "mod_mpm_event.so", "mod_rewrite.so", "mod_cgi.so",
              "mod_proxy.so", "mod_proxy_fcgi.so", "libphp.so", "mod_mime.so"})
            QVERIFY(PutFile(root + "/modules/" + module, {}));
        QVERIFY(PutFile(root + "/conf.modules.d/00-base.conf",
                        "LoadModule mime_module modules/mod_mime.so\n"
                        "LoadModule rewrite_module modules/mod_rewrite.so\n"
                        "LoadModule missing_module modules/mod_missing.so\n"));
        QVERIFY(PutFile(root + "/conf.modules.d/00-mpm.conf",
                        "#LoadModule mpm_prefork_module modules/mod_mpm_prefork.so\n"
                        "LoadModule mpm_event_module modules/mod_mpm_event.so\n"));
        QVERIFY(PutFile(root + "/conf.modules.d/00-proxy.conf",
                        "LoadModule proxy_module modules/mod_proxy.so\n"
                        "LoadModule proxy_fcgi_module modules/mod_proxy_fcgi.so\n"));
        QVERIFY(PutFile(root + "/conf.modules.d/01-cgi.conf",
                        "LoadModule cgi_module modules/mod_cgi.so\n"));
        QVERIFY(PutFile(
            root + "/conf.modules.d/20-php.conf",
            "<IfModule prefork.c>\n  LoadModule php_module modules/libphp.so\n</IfModule>\n"));

        const auto line = [&](const QString& name, const QString& file) {
            return QString("LoadModule %1_module \"%2/modules/%3\"").arg(name, root, file);
        };
        QCOMPARE(SiteCheck::FedoraModuleLines(root, SiteCheck::ModuleChoice::ForTheCheck),
                 QStringList({line("mime", "mod_mime.so"), line("rewrite", "mod_rewrite.so"),
                              line("mpm_prefork", "mod_mpm_prefork.so")}));
        QCOMPARE(SiteCheck::FedoraModuleLines(root, SiteCheck::ModuleChoice::Everything).size(), 7);
    }
};

QTEST_GUILESS_MAIN(LiveCheckTest)
#include "tst_LiveCheck.moc"
