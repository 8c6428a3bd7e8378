/*
 * Holds the site check's verdicts on a .htaccess against what Apache itself does. Each case's file
 * sits in its own host folder beside the 404 page and an index.php. Apache is asked for a missing
 * URL three folders deep; its status must match the case, and on 404 the body must be the page.
 * The same folder is then checked with CheckSite, whose finding names must be exactly the one the
 * case expects, or none. The table probes the line-length limit, byte-order marks, and rewrites
 * that serve index.php for missing files.
 */
#include "tests/check/SiteFixture.h"
#include "tests/support/ApacheServer.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A .htaccess and what Apache 2.4 answers with it for a missing URL three
// folders deep, and the finding the site check gives for it.
struct Case {
    QByteArray host;
    QByteArray htaccess;
    // The status Apache must answer: 404 with the page, 500 when it refuses the .htaccess, and 200
    // when a rewrite or FallbackResource serves index.php instead.
    int status;
    QString finding;  // empty: the check finds nothing
};

const QByteArray Directive = "ErrorDocument 404 /fehler/404.htm\r\n";
const QByteArray PageBody = "<p>Diese Seite gibt es nicht.</p>";

// A comment line of exactly this many bytes before its break.
QByteArray CommentOf(qsizetype size)
{
    // The two bytes of "# " count toward the size, so CommentOf(8190) is 8190 bytes long.
    return "# " + QByteArray(size - 2, 'x');
}

// The same, cut in two by a backslash and a line feed, which Apache joins.
QByteArray ContinuedCommentOf(qsizetype joinedSize)
{
    const QByteArray joined = CommentOf(joinedSize);
    // Split after the first 4000 bytes. The rows expect the joined size to count, not the written
    // one.
    return joined.first(4000) + "\\\n" + joined.mid(4000);
}

const QList<Case>& Cases()
{
    // The rows put the limit at 8192 bytes including the line break. With CRLF, 8190 bytes plus
    // the break is 8192 and passes, while 8191 fails. With LF, 8191 passes and 8192 fails. A last
    // line without a break may hold 8192. A continued line counts joined, without its backslash
    // and line feed.
    static const QList<Case> cases = {
        {"sauber.test", "Options -Indexes\n" + Directive, 404, {}},
        {"crlf-8190.test", CommentOf(8190) + "\r\n" + Directive, 404, {}},
        {"crlf-8191.test", CommentOf(8191) + "\r\n" + Directive, 500, "zeile-zu-lang"},
        {"lf-8191.test", CommentOf(8191) + "\n" + Directive, 404, {}},
        {"lf-8192.test", CommentOf(8192) + "\n" + Directive, 500, "zeile-zu-lang"},
        {"letzte-8192.test", Directive + CommentOf(8192), 404, {}},
        {"letzte-8193.test", Directive + CommentOf(8193), 500, "zeile-zu-lang"},
        {"fortgesetzt-8191.test", ContinuedCommentOf(8191) + "\n" + Directive, 404, {}},
        {"fortgesetzt-8192.test", ContinuedCommentOf(8192) + "\n" + Directive, 500,
         "zeile-zu-lang"},
        {"bom-utf8.test", "\xEF\xBB\xBF# Kommentar\n" + Directive, 500, "bom-am-anfang"},
        {"bom-utf16.test", QByteArray("\xFF\xFE#\0\n\0", 6) + Directive, 500, "bom-am-anfang"},
        {"front-controller.test",
         "RewriteEngine On\n"
         "RewriteCond %{REQUEST_FILENAME} !-f\n"
         "RewriteCond %{REQUEST_FILENAME} !-d\n"
         "RewriteRule . /index.php [L]\n"
             + Directive,
         200, "umleitung-statt-404"},
        {"fallback.test", "FallbackResource /index.php\n" + Directive, 200, "umleitung-statt-404"},
        {"nur-bekannte.test",
         "RewriteEngine On\n"
         "RewriteCond %{REQUEST_FILENAME} !-f\n"
         "RewriteRule \\.php$ /index.php [L]\n"
         "RewriteRule ^alt\\.htm$ /index.php [R=301,L]\n"
             + Directive,
         404,
         {}},
    };
    return cases;
}

}  // namespace

// The site check's verdicts on .htaccess held against what Apache 2.4 does
// with the same file.
class HtaccessOnApacheTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    ApacheServer server_;

    QString Root(const Case& site) const
    {
        return dir_.filePath("htdocs/" + QString::fromLatin1(site.host));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QList<QByteArray> hosts;
        for (const Case& site : Cases()) {
            const QString root = Root(site);
            QVERIFY(PutFile(root + "/fehler/404.htm", PageBody));
            QVERIFY(PutFile(root + "/index.php", "<?php echo 'Startseite';"));
            QVERIFY(PutFile(root + "/.htaccess", site.htaccess));
            hosts.append(site.host);
        }
        MakeReadableForAll(dir_.path());
        QString why;
        // rewrite is passed for the RewriteEngine rows. nur-bekannte shows that rules matching
        // only .php or alt.htm leave the missing .htm at 404.
        QVERIFY2(server_.StartWithRetries(dir_.path(), dir_.filePath("htdocs"), hosts, {"rewrite"},
                                          &why),
                 qPrintable(why));
    }

    void cleanupTestCase() { server_.Stop(); }

    void agrees_data()
    {
        QTest::addColumn<int>("index");
        for (qsizetype i = 0; i < Cases().size(); ++i)
            QTest::newRow(Cases()[i].host.constData()) << int(i);
    }

    void agrees()
    {
        QFETCH(int, index);
        const Case& site = Cases()[index];

        const ApacheServer::Response response = server_.Get(site.host, "/a/b/c/fehlt.htm");
        QVERIFY2(
            response.status == site.status,
            qPrintable(
                QString("status %1%2").arg(QString::number(response.status), server_.ErrorLog())));
        // Only a 404 must carry the page; bodies of other statuses are not compared.
        if (site.status == 404)
            QCOMPARE(response.body, PageBody);

        SiteCheck::Site checked;
        // Built like SiteFixture::Site, but on this case's folder, without native separators, and
        // with a configuration folder that this test never writes.
        checked.webRoot = Root(site) + '/';
        checked.pagePath = SiteFixture::PagePath;
        checked.apacheConfiguration = dir_.filePath("keine-apache-konfiguration");
        QStringList names;
        for (const SiteCheck::Finding& finding : SiteCheck::CheckSite(checked).findings)
            names.append(finding.name);
        // At most one finding per case, compared by name only.
        QCOMPARE(names, site.finding.isEmpty() ? QStringList{} : QStringList{site.finding});
    }
};

QTEST_GUILESS_MAIN(HtaccessOnApacheTest)
#include "tst_HtaccessOnApache.moc"
