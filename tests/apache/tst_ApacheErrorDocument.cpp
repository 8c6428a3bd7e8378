#include "core/ErrorDocumentDirective.h"
#include "core/HtaccessFile.h"
#include "tests/support/ApacheServer.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/LineOfLength.h"
#include "tests/support/PagePathOfLength.h"
#include "tests/support/Utf16Text.h"
#include "util/WholeFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

// What Apache answers for a URL of a site.
enum class Answer {
    StartPage,       // 200 with start.htm, named by the site's DirectoryIndex line
    OldErrorPage,    // 404 with alt.htm, the page an old 404 line names
    NewErrorPage,    // 404 with the page the rewrite chose
    ApacheNotFound,  // 404 with Apache's own text
    Text403,         // 403 with the text of the site's 403 line
    ServerError,     // 500: Apache cannot read the .htaccess
};

struct Probe {
    QByteArray url;
    Answer before;  // with the old file
    Answer after;   // after the rewrite, or after it was refused
};

// An old file as measured on Apache: it serves one site as it is, and
// another after the rewrite.
struct MeasuredCase {
    QByteArray name;
    QByteArray oldHtaccess;
    Outcome outcome;
    QList<Probe> probes;
};

const QByteArray Missing = "/gibt-es-nicht.htm";
const QByteArray OldDirective = "ErrorDocument 404 /alt.htm\n";

QList<MeasuredCase> MeasuredCases()
{
    const Probe index{"/", Answer::StartPage, Answer::StartPage};
    const Probe oldToNew{Missing, Answer::OldErrorPage, Answer::NewErrorPage};
    QList<MeasuredCase> cases = {
        // Only LF ends a line; split at the CR, "start.htm" became a command.
        {"einzelnes-cr",
         "DirectoryIndex a.htm\rstart.htm\n" + OldDirective,
         Outcome::NewPage,
         {index, oldToNew}},
        // Apache reads 8192 bytes of a line, its break included.
        {"lf-8191", LineOfLength(8191) + "\n" + OldDirective, Outcome::NewPage, {index, oldToNew}},
        {"crlf-8190",
         LineOfLength(8190) + "\r\n" + OldDirective,
         Outcome::NewPage,
         {index, oldToNew}},
        {"ohne-umbruch-8191",
         OldDirective + LineOfLength(8191),
         Outcome::NewPage,
         {index, oldToNew}},
        {"ohne-umbruch-8192",
         OldDirective + LineOfLength(8192),
         Outcome::Refused,
         {index, {Missing, Answer::OldErrorPage, Answer::OldErrorPage}}},
        {"fortgesetzt-8191",
         LineOfLength(8191).insert(4000, "\\\n") + "\n" + OldDirective,
         Outcome::NewPage,
         {index, oldToNew}},
        {"unlesbar-lf-8192",
         LineOfLength(8192) + "\n" + OldDirective,
         Outcome::NewPage,
         {{"/", Answer::ServerError, Answer::ServerError},
          {Missing, Answer::ServerError, Answer::ServerError}}},
        {"text-403",
         "<Files \"geheim.htm\">\n    Require all denied\n</Files>\n"
         "ErrorDocument 403 \"Kein Zutritt (kein 404 Fehler)\"\n"
             + OldDirective,
         Outcome::NewPage,
         {{"/geheim.htm", Answer::Text403, Answer::Text403}, oldToNew}},
        {"ohne-ziel",
         "DirectoryIndex start.htm\nErrorDocument 404\n",
         Outcome::NewPage,
         {{"/", Answer::ServerError, Answer::StartPage},
          {Missing, Answer::ServerError, Answer::NewErrorPage}}},
        {"kommentar-mit-backslash",
         "# Alte Fehlerseite: \\\n" + OldDirective + "DirectoryIndex start.htm\n",
         Outcome::NewPage,
         {index, {Missing, Answer::ApacheNotFound, Answer::NewErrorPage}}},
        {"bom-vor-verzeichnis",
         "\xEF\xBB\xBF"
         "DirectoryIndex start.htm\r\n",
         Outcome::NewPage,
         {{"/", Answer::ServerError, Answer::StartPage},
          {Missing, Answer::ServerError, Answer::NewErrorPage}}},
        {"bom-vor-404",
         "\xEF\xBB\xBF" + OldDirective,
         Outcome::NewPage,
         {{Missing, Answer::ServerError, Answer::NewErrorPage}}},
        {"mac-datei",
         "DirectoryIndex start.htm\rErrorDocument 404 /alt.htm\r",
         Outcome::Refused,
         {index, {Missing, Answer::ApacheNotFound, Answer::ApacheNotFound}}},
        {"utf-16",
         Utf16Text(u"DirectoryIndex start.htm\r\nErrorDocument 404 /alt.htm\r\n", false),
         Outcome::Refused,
         {{"/", Answer::ServerError, Answer::ServerError},
          {Missing, Answer::ServerError, Answer::ServerError}}},
    };
    // Sections that Apache applies after the folder's own lines, so that an
    // old 404 line inside one outranks the appended directive.
    const QList<std::pair<QByteArray, QByteArray>> sections = {
        {"files", "<Files \"*\">\n%1\n</Files>\n"},
        {"filesmatch", "<FilesMatch \".\">\n%1\n</FilesMatch>\n"},
        {"if", "<If \"true\">\n%1\n</If>\n"},
    };
    const QList<std::pair<QByteArray, QByteArray>> spellings = {
        {"tab", "ErrorDocument\t404 /alt.htm"},
        {"vt",
         "ErrorDocument\x0B"
         "404 /alt.htm"},
        {"ff",
         "ErrorDocument\x0C"
         "404 /alt.htm"},
        {"cr", "ErrorDocument\r404 /alt.htm"},
        {"anfuehrungszeichen", "ErrorDocument \"404\" /alt.htm"},
        {"0404", "ErrorDocument 0404 /alt.htm"},
        {"404x", "ErrorDocument 404x /alt.htm"},
        {"befehl-in-anfuehrungszeichen", "\"ErrorDocument\" 404 /alt.htm"},
    };
    for (const auto& [section, frame] : sections) {
        for (const auto& [spelling, line] : spellings)
            cases.append({section + '-' + spelling,
                          QByteArray(frame).replace("%1", line),
                          Outcome::NewPage,
                          {oldToNew}});
    }
    return cases;
}

QByteArray HostBefore(const MeasuredCase& measured)
{
    return "vorher-" + measured.name + ".test";
}

QByteArray HostAfter(const MeasuredCase& measured)
{
    return measured.name + ".test";
}

// The sites that the answers table checks, each rewritten to its page.
const QList<Site>& RewrittenSites()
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
            {"zu-lang.test", "ErrorDocument 404 /alt.htm\r\n",
             PagePathOfLength(MaxDirectiveLength + 1), Outcome::Refused},
        };
        const QString tooLong = PagePathOfLength(MaxDirectiveLength + 1);
        list.append(
            {"zu-lang-geschrieben.test",
             ErrorDocumentDirective(tooLong, QUASTSAMMLUNG::PathConvention::Posix()) + "\r\n",
             tooLong, Outcome::AsWritten});
        for (const qsizetype length : DirectiveLengths) {
            const QByteArray host = "laenge-" + QByteArray::number(length);
            list.append({host + ".test", {}, PagePathOfLength(length)});
            list.append(
                {host + "-nach-zeile.test", "Options -Indexes\n", PagePathOfLength(length)});
        }
        return list;
    }();
    return sites;
}

// Every site the server serves: those, and the two of each measured case.
const QList<Site>& Sites()
{
    static const QList<Site> sites = [] {
        QList<Site> list = RewrittenSites();
        for (const MeasuredCase& measured : MeasuredCases()) {
            list.append({HostBefore(measured), measured.oldHtaccess, "/fehler/404.htm",
                         Outcome::AsWritten});
            list.append(
                {HostAfter(measured), measured.oldHtaccess, "/fehler/404.htm", measured.outcome});
        }
        return list;
    }();
    return sites;
}

QByteArray PageBody(const QByteArray& host)
{
    return "Fehlerseite von " + host;
}

QByteArray PageBody(const Site& site)
{
    return PageBody(site.host);
}

}  // namespace

Q_DECLARE_METATYPE(Answer)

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
            QCOMPARE(ErrorDocumentDirective(PagePathOfLength(length),
                                            QUASTSAMMLUNG::PathConvention::Posix())
                         .size(),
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
                QVERIFY_THROWS_EXCEPTION(
                    QUASTSAMMLUNG::Refusal,
                    WriteHtaccess(root, site.page, QUASTSAMMLUNG::PathConvention::Posix()));
                QCOMPARE(ReadBytes(root + ".htaccess"), site.oldHtaccess);
                break;
            case Outcome::AsWritten: break;
            }
        }
        MakeReadableForAll(dir_.path());
        QList<QByteArray> hosts;
        for (const Site& site : Sites())
            hosts.append(site.host);
        QString why;
        QVERIFY2(server_.StartWithRetries(dir_.path(), documentRoot, hosts, {}, &why),
                 qPrintable(why));
    }

    void cleanupTestCase() { server_.Stop(); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        for (const Site& site : RewrittenSites()) {
            if (site.outcome == Outcome::NewPage)
                QTest::addRow("%s missing page", site.host.constData())
                    << site.host << QByteArray("/gibt-es-nicht.htm") << 404 << PageBody(site);
        }
        for (const char* host : {"schlicht.test", "sonderzeichen.test", "altdatei.test"}) {
            const Site& site = *std::find_if(Sites().begin(), Sites().end(),
                                             [&](const Site& s) { return s.host == host; });
            const QByteArray pageUrl = site.page.toUtf8().toPercentEncoding("/");
            QTest::addRow("%s missing nested", host)
                << site.host << QByteArray("/a/b/c.htm") << 404 << PageBody(site);
            QTest::addRow("%s existing page", host)
                << site.host << QByteArray("/index.htm") << 200 << "Startseite von " + site.host;
            QTest::addRow("%s the error page itself", host)
                << site.host << pageUrl << 200 << PageBody(site);
        }
        // The carried-over lines still work, so they arrived intact.
        QTest::newRow("old directory index kept") << QByteArray("altdatei.test") << QByteArray("/")
                                                  << 200 << QByteArray("Start laut DirectoryIndex");
        QTest::newRow("old 403 document kept")
            << QByteArray("altdatei.test") << QByteArray("/geheim.htm") << 403
            << QByteArray("Zutritt verboten");
        QTest::newRow("continued directory index kept")
            << QByteArray("backslash-am-ende.test") << QByteArray("/") << 200
            << QByteArray("Start laut DirectoryIndex");
        QTest::newRow("refused: the old page still answers")
            << QByteArray("zu-lang.test") << QByteArray("/gibt-es-nicht.htm") << 404
            << QByteArray("alte Fehlerseite");
        // What the refusal spares the site.
        QTest::newRow("a line too long fails the whole site")
            << QByteArray("zu-lang-geschrieben.test") << QByteArray("/index.htm") << 500
            << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, url);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        const ApacheServer::Response response = server_.Get(host, url);
        QVERIFY2(response.status == status,
                 qPrintable(QString("status %1, body %2%3")
                                .arg(response.status)
                                .arg(QString::fromLatin1(response.body), server_.ErrorLog())));
        if (status != 500)
            QCOMPARE(response.body, body);
    }

    // Each old file as Apache answers with it, and after the rewrite.
    void measured_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<Answer>("answer");

        for (const MeasuredCase& measured : MeasuredCases()) {
            for (const Probe& probe : measured.probes) {
                QTest::addRow("%s %s vorher", measured.name.constData(), probe.url.constData())
                    << HostBefore(measured) << probe.url << probe.before;
                QTest::addRow("%s %s nachher", measured.name.constData(), probe.url.constData())
                    << HostAfter(measured) << probe.url << probe.after;
            }
        }
    }

    void measured()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, url);
        QFETCH(Answer, answer);

        const ApacheServer::Response response = server_.Get(host, url);
        const auto shown = [&] {
            return QString("status %1, body %2%3")
                .arg(response.status)
                .arg(QString::fromLatin1(response.body.left(200)), server_.ErrorLog().right(2000));
        };
        switch (answer) {
        case Answer::StartPage:
            QVERIFY2(response.status == 200 && response.body == "Start laut DirectoryIndex",
                     qPrintable(shown()));
            break;
        case Answer::OldErrorPage:
            QVERIFY2(response.status == 404 && response.body == "alte Fehlerseite",
                     qPrintable(shown()));
            break;
        case Answer::NewErrorPage:
            QVERIFY2(response.status == 404 && response.body == PageBody(host),
                     qPrintable(shown()));
            break;
        case Answer::ApacheNotFound:
            QVERIFY2(response.status == 404 && response.body.contains("<h1>Not Found</h1>"),
                     qPrintable(shown()));
            break;
        case Answer::Text403:
            QVERIFY2(response.status == 403 && response.body == "Kein Zutritt (kein 404 Fehler)",
                     qPrintable(shown()));
            break;
        case Answer::ServerError: QVERIFY2(response.status == 500, qPrintable(shown())); break;
        }
    }
};

QTEST_GUILESS_MAIN(ApacheErrorDocumentTest)
#include "tst_ApacheErrorDocument.moc"
