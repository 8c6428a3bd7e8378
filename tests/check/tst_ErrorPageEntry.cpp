/*
 * Checks Last404Entry against a running Apache. Each case is a .htaccess placed in its own host
 * folder. The test compares the parsed entry with the expected line, target and file, then asks
 * Apache for a missing URL to see whether it really shows the 404 page. initTestCase writes every
 * host folder and starts one server for all rows. The data function gives each row only an index
 * into Cases(), and readsAsApache uses that index to find the case again.
 */
#include "check/ErrorPageEntry.h"
#include "tests/support/ApacheServer.h"
#include "tests/support/FixtureFiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A .htaccess and the 404 page that Last404Entry reads from it: the line
// and its target, and the file Apache shows ("" for none, "-" for no entry).
struct Case {
    QByteArray host;
    QByteArray htaccess;
    int line;
    QString target;
    // The site-relative file that Apache serves. The percent-encoded, dot-segment and query cases
    // all expect fehler/404.htm. A quoted text with a space, default and a full URL expect "",
    // because Apache serves no file of the site for them.
    QString file;
};

// Compared with Apache's body, so the page can be told apart from andere.htm and from Apache's own
// 404 text.
const QByteArray PageBody = "<p>Diese Seite gibt es nicht.</p>";

const QList<Case>& Cases()
{
    static const QList<Case> cases = {
        {"schlicht.test", "ErrorDocument 404 /fehler/404.htm\r\n", 1, "/fehler/404.htm",
         "fehler/404.htm"},
        {"die-letzte-gilt.test",
         "ErrorDocument 404 /fehler/404.htm\nErrorDocument 404 /andere.htm\n", 2, "/andere.htm",
         "andere.htm"},
        {"kommentar-setzt-nichts.test",
         "ErrorDocument 404 /andere.htm\nErrorDocument 404 /fehler/404.htm\n"
         "# ErrorDocument 404 /andere.htm\n",
         2, "/fehler/404.htm", "fehler/404.htm"},
        {"anfuehrungszeichen.test", "  errordocument 0404 \"/fehler/404.htm\"\n", 1,
         "/fehler/404.htm", "fehler/404.htm"},
        {"prozentkodiert.test", "ErrorDocument 404 /fehler/%34%30%34.htm\n", 1,
         "/fehler/%34%30%34.htm", "fehler/404.htm"},
        {"punkte.test", "ErrorDocument 404 /x/../fehler/./404.htm\n", 1, "/x/../fehler/./404.htm",
         "fehler/404.htm"},
        {"abfrage.test", "ErrorDocument 404 /fehler/404.htm?von=404\n", 1,
         "/fehler/404.htm?von=404", "fehler/404.htm"},
        {"fortgesetzt.test", "Options -Indexes\nErrorDocument 404 \\\n/fehler/404.htm\n", 2,
         "/fehler/404.htm", "fehler/404.htm"},
        {"text-mit-leerzeichen.test", "ErrorDocument 404 \"/fehler/404.htm fehlt\"\n", 1,
         "/fehler/404.htm fehlt", ""},
        {"standard.test", "ErrorDocument 404 /fehler/404.htm\nErrorDocument 404 default\n", 2,
         "default", ""},
        {"anderer-server.test", "ErrorDocument 404 http://example.invalid/404.htm\n", 1,
         "http://example.invalid/404.htm", ""},
        {"nur-403.test", "ErrorDocument 403 /fehler/404.htm\n", 0, "", "-"},
    };
    return cases;
}

}  // namespace

// Which page a .htaccess gives for 404, held against the page Apache 2.4
// shows with the same file for a missing URL three folders deep.
class ErrorPageEntryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    ApacheServer server_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QList<QByteArray> hosts;
        for (const Case& site : Cases()) {
            const QString root = dir_.filePath("htdocs/" + QString::fromLatin1(site.host));
            QVERIFY(PutFile(root + "/fehler/404.htm", PageBody));
            QVERIFY(PutFile(root + "/andere.htm", "Eine andere Seite"));
            QVERIFY(PutFile(root + "/.htaccess", site.htaccess));
            hosts.append(site.host);
        }
        MakeReadableForAll(dir_.path());
        QString why;
        QVERIFY2(server_.StartWithRetries(dir_.path(), dir_.filePath("htdocs"), hosts, {}, &why),
                 qPrintable(why));
    }

    void cleanupTestCase() { server_.Stop(); }

    void readsAsApache_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases()[i].host.constData()) << int(i);
    }

    void readsAsApache()
    {
        QFETCH(int, index);
        const Case& site = Cases()[index];

        const std::optional<SiteCheck::ErrorPageEntry> entry =
            SiteCheck::Last404Entry(site.htaccess);
        // An entry exists exactly when the case's file is not "-", and only then are its fields
        // compared.
        QCOMPARE(entry.has_value(), site.file != "-");
        if (entry) {
            QCOMPARE(entry->line, site.line);
            QCOMPARE(entry->target, site.target);
            QCOMPARE(entry->file, site.file);
        }

        const ApacheServer::Response response = server_.Get(site.host, "/a/b/c/fehlt.htm");
        // Apache must show the page exactly for the cases whose file is fehler/404.htm. For
        // andere.htm, a 404 with another body counts as not showing it.
        const bool showsPage = response.status == 404 && response.body == PageBody;
        QVERIFY2(showsPage == (site.file == "fehler/404.htm"),
                 qPrintable(QString("Apache: %1 %2%3")
                                .arg(QString::number(response.status),
                                     QString::fromUtf8(response.body), server_.ErrorLog())));
    }
};

QTEST_GUILESS_MAIN(ErrorPageEntryTest)
#include "tst_ErrorPageEntry.moc"
