#include "core/ErrorDocumentDirective.h"
#include "core/HtaccessFile.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/PagePathOfLength.h"
#include "util/WholeFile.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <algorithm>

namespace {

// What the rewrite does to a site's .htaccess.
enum class Outcome {
    NewPage,    // rewritten: the chosen page answers every 404
    Refused,    // refused: the old file stays and still works
    AsWritten,  // not rewritten: the test's own file, to show what Apache does with it
};

// One site per name-based virtual host, so that each site has its own URL
// root, as the page path is taken from the site root.
struct Site {
    QByteArray host;
    QByteArray oldHtaccess;  // empty: the site has no .htaccess
    QString page;            // site-relative, "/" as separator
    Outcome outcome = Outcome::NewPage;
};

const QByteArray OldFileWithOtherDirectives =
    "Options -Indexes\r\n"
    "# ErrorDocument 404 /alt-kommentiert.htm\r\n"
    "ErrorDocument 404 /alt.htm\n"
    "ErrorDocument 403 /verboten.htm\r\n"
    "# Umlaut in Latin-1: \xDC\n"
    "DirectoryIndex start.htm\n"
    "<Files \"geheim.htm\">\r\n"
    "    Require all denied\n"
    "</Files>\r\n";

// Apache ignored a last line without a break of these lengths, alone or
// after a line of 18 bytes; the longest line it reads is there too.
const qsizetype DirectiveLengths[] = {206, 414, 622, 1246, 1870, 8134, MaxDirectiveLength};

const QList<Site>& Sites()
{
    static const QList<Site> sites = [] {
        QList<Site> list = {
            {"schlicht.test", {}, "/fehler/404.htm"},
            {"sonderzeichen.test", {}, QString::fromUtf8("/Mein Ordner/Fehl%er #ü.htm")},
            {"altdatei.test", OldFileWithOtherDirectives, "/seiten/nicht-da.htm"},
            // The continuation of an old directive goes with it; left behind
            // alone, it would make Apache answer 500.
            {"fortsetzung.test", "Options -Indexes\r\nErrorDocument 404 \\\r\n    /alt.htm\r\n",
             "/fehler/404.htm"},
            // Without the empty line Apache would join the directive to the
            // comment; the continued directive before it still works.
            {"backslash-am-ende.test", "DirectoryIndex \\\n    start.htm\n# Ende der Liste \\",
             "/fehler/404.htm"},
            {"zu-lang.test", "ErrorDocument 404 /alt.htm\r\n", PagePathOfLength(MaxDirectiveLength + 1),
             Outcome::Refused},
        };
        const QString tooLong = PagePathOfLength(MaxDirectiveLength + 1);
        list.append({"zu-lang-geschrieben.test",
                     ErrorDocumentDirective(tooLong, QUASTSAMMLUNG::PathConvention::Posix()) + "\r\n",
                     tooLong, Outcome::AsWritten});
        for (const qsizetype length : DirectiveLengths) {
            const QByteArray host = "laenge-" + QByteArray::number(length);
            list.append({host + ".test", {}, PagePathOfLength(length)});
            list.append({host + "-nach-zeile.test", "Options -Indexes\n", PagePathOfLength(length)});
        }
        return list;
    }();
    return sites;
}

QByteArray PageBody(const Site& site)
{
    return "Fehlerseite von " + site.host;
}

struct Response {
    int status = 0;
    QByteArray body;
};

class ApacheServer {
public:
    bool Start(const QString& folder, const QString& documentRoot, QString* why)
    {
        Stop();
        folder_ = folder;
        port_ = FreeLoopbackPort();
        const QString config = folder + "/httpd.conf";
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(Config(documentRoot)) < 0) {
            *why = "cannot write " + config;
            return false;
        }
        file.close();

        process_.setProcessChannelMode(QProcess::MergedChannels);
        // Apache stops by signalling its whole process group: it gets one of
        // its own, so the signal does not reach this test.
        process_.setChildProcessModifier([] { ::setsid(); });
        process_.start("/usr/sbin/apache2", {"-f", config, "-DFOREGROUND"});
        if (!process_.waitForStarted(5000)) {
            *why = "apache2 did not start: " + process_.errorString();
            return false;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (process_.state() != QProcess::Running) {
                *why = "apache2 ended: " + process_.readAll() + ErrorLog();
                return false;
            }
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(100))
                return true;
            QTest::qWait(50);
        }
        *why = "apache2 does not answer on port " + QString::number(port_) + ErrorLog();
        return false;
    }

    // Stops the server by the process id that was started.
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    ~ApacheServer() { Stop(); }

    Response Get(const QByteArray& host, const QByteArray& urlPath) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        if (!socket.waitForConnected(5000))
            return {};
        socket.write("GET " + urlPath + " HTTP/1.0\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        while (socket.waitForReadyRead(5000))
            answer += socket.readAll();
        answer += socket.readAll();
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (!answer.startsWith("HTTP/") || headerEnd < 0)
            return {};
        return {answer.mid(answer.indexOf(' ') + 1, 3).toInt(), answer.mid(headerEnd + 4)};
    }

    QString ErrorLog() const
    {
        QFile log(folder_ + "/error.log");
        return log.open(QIODevice::ReadOnly) ? "\n" + QString::fromLocal8Bit(log.readAll()) : QString();
    }

private:
    static quint16 FreeLoopbackPort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

    QByteArray Config(const QString& documentRoot) const
    {
        const QByteArray modules = "/usr/lib/apache2/modules/";
        const QByteArray folder = QFile::encodeName(folder_);
        const QByteArray listen = "127.0.0.1:" + QByteArray::number(port_);
        QByteArray config =
            "ServerRoot \"" + folder + "\"\n"
            "DefaultRuntimeDir \"" + folder + "\"\n"
            "PidFile \"" + folder + "/httpd.pid\"\n"
            "ErrorLog \"" + folder + "/error.log\"\n"
            "LogLevel warn\n"
            "ServerName 127.0.0.1\n"
            "Listen " + listen + "\n"
            "LoadModule mpm_prefork_module " + modules + "mod_mpm_prefork.so\n"
            "LoadModule authz_core_module " + modules + "mod_authz_core.so\n"
            "LoadModule dir_module " + modules + "mod_dir.so\n"
            "StartServers 1\nMinSpareServers 1\nMaxSpareServers 2\n";
        if (::geteuid() == 0)
            config += "User #65534\nGroup #65534\n";
        config += "<Directory \"" + QFile::encodeName(documentRoot) + "\">\n"
                  "    AllowOverride All\n    Require all granted\n</Directory>\n";
        for (const Site& site : Sites())
            config += "<VirtualHost " + listen + ">\n    ServerName " + site.host
                      + "\n    DocumentRoot \"" + QFile::encodeName(documentRoot + '/' + site.host)
                      + "\"\n</VirtualHost>\n";
        return config;
    }

    QString folder_;
    quint16 port_ = 0;
    QProcess process_;
};

// The server drops root and reads as nobody.
void MakeReadableForAll(const QString& folder)
{
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFile::Permissions extra =
            it.fileInfo().isDir() ? QFile::ReadOther | QFile::ExeOther : QFile::ReadOther;
        QFile::setPermissions(path, QFile::permissions(path) | extra);
    }
}

}  // namespace

class ApacheErrorDocumentTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    ApacheServer server_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        for (const qsizetype length : DirectiveLengths)
            QCOMPARE(ErrorDocumentDirective(PagePathOfLength(length), QUASTSAMMLUNG::PathConvention::Posix()).size(),
                     length);
        const QString documentRoot = dir_.filePath("htdocs");
        for (const Site& site : Sites()) {
            const QString root = documentRoot + '/' + site.host + '/';
            QVERIFY(PutFile(root + site.page.mid(1), PageBody(site)));
            QVERIFY(PutFile(root + "index.htm", "Startseite von " + site.host));
            QVERIFY(PutFile(root + "start.htm", "Start laut DirectoryIndex"));
            QVERIFY(PutFile(root + "geheim.htm", "geheim"));
            QVERIFY(PutFile(root + "verboten.htm", "Zutritt verboten"));
            QVERIFY(PutFile(root + "alt.htm", "alte Fehlerseite"));
            if (!site.oldHtaccess.isEmpty())
                QVERIFY(PutFile(root + ".htaccess", site.oldHtaccess));
            switch (site.outcome) {
            case Outcome::NewPage:
                WriteHtaccess(root, site.page, QUASTSAMMLUNG::PathConvention::Posix());
                break;
            case Outcome::Refused:
                QVERIFY_THROWS_EXCEPTION(QUASTSAMMLUNG::FileError,
                                         WriteHtaccess(root, site.page, QUASTSAMMLUNG::PathConvention::Posix()));
                break;
            case Outcome::AsWritten:
                break;
            }
        }
        MakeReadableForAll(dir_.path());
        // Another program may take the free port before Apache binds it.
        QString why;
        bool started = false;
        for (int attempt = 0; attempt < 3 && !started; ++attempt)
            started = server_.Start(dir_.path(), documentRoot, &why);
        QVERIFY2(started, qPrintable(why));
    }

    void cleanupTestCase() { server_.Stop(); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        for (const Site& site : Sites()) {
            if (site.outcome == Outcome::NewPage)
                QTest::addRow("%s missing page", site.host.constData())
                    << site.host << QByteArray("/gibt-es-nicht.htm") << 404 << PageBody(site);
        }
        for (const char* host : {"schlicht.test", "sonderzeichen.test", "altdatei.test"}) {
            const Site& site = *std::find_if(Sites().begin(), Sites().end(),
                                             [&](const Site& s) { return s.host == host; });
            const QByteArray pageUrl = site.page.toUtf8().toPercentEncoding("/");
            QTest::addRow("%s missing nested", host) << site.host << QByteArray("/a/b/c.htm") << 404
                                                     << PageBody(site);
            QTest::addRow("%s existing page", host)
                << site.host << QByteArray("/index.htm") << 200 << "Startseite von " + site.host;
            QTest::addRow("%s the error page itself", host) << site.host << pageUrl << 200 << PageBody(site);
        }
        // The carried-over lines still work, so they arrived intact.
        QTest::newRow("old directory index kept") << QByteArray("altdatei.test") << QByteArray("/")
                                                  << 200 << QByteArray("Start laut DirectoryIndex");
        QTest::newRow("old 403 document kept") << QByteArray("altdatei.test") << QByteArray("/geheim.htm")
                                               << 403 << QByteArray("Zutritt verboten");
        QTest::newRow("continued directory index kept")
            << QByteArray("backslash-am-ende.test") << QByteArray("/") << 200
            << QByteArray("Start laut DirectoryIndex");
        QTest::newRow("refused: the old page still answers")
            << QByteArray("zu-lang.test") << QByteArray("/gibt-es-nicht.htm") << 404
            << QByteArray("alte Fehlerseite");
        // What the refusal spares the site.
        QTest::newRow("a line too long fails the whole site")
            << QByteArray("zu-lang-geschrieben.test") << QByteArray("/index.htm") << 500 << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, url);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        const Response response = server_.Get(host, url);
        QVERIFY2(response.status == status,
                 qPrintable(QString("status %1, body %2%3")
                                .arg(response.status)
                                .arg(QString::fromLatin1(response.body), server_.ErrorLog())));
        if (status != 500)
            QCOMPARE(response.body, body);
    }
};

QTEST_GUILESS_MAIN(ApacheErrorDocumentTest)
#include "tst_ApacheErrorDocument.moc"
