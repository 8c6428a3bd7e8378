/*
 * Runs SiteCheck::CheckSite over small sites built by SiteFixture and compares the report with
 * expected texts. Each data row is a map from relative path to bytes: Present holds the files that
 * CleanPage refers to, Page adds a page at SiteFixture::PagePath, Htaccess adds a .htaccess beside
 * the clean page, and With inserts or replaces one entry. findings turns the report's findings
 * into strings with Described and leaves the comparison to Matches. notes checks that a clean page
 * gives no findings and exactly the notes expected on this platform.
 */
#include "tests/check/SiteFixture.h"

#include <QTest>

using Files = QMap<QString, QByteArray>;

namespace {

// A page that links its stylesheet and picture from the site root.
const QByteArray CleanPage =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
    "<link rel=\"stylesheet\" href=\"/css/stil.css\">\n"
    "<style>body { background: url(/bilder/grund.png) }</style></head>\n"
    "<body><img src=\"/bilder/logo.png\" srcset=\"/bilder/logo-2x.png 2x\" alt=\"\">\n"
    "<a href=\"/\">Startseite</a> <a href=\"https://www.example.org/\">extern</a>\n"
    "<a href=\"#oben\">nach oben</a> <a href=\"mailto:info@example.org\">Post</a>\n"
    "</body></html>\n";

// The four files CleanPage names by path, plus index.htm, so a row built on CleanPage has nothing
// missing.
const Files Present = {
    {"css/stil.css", "body { color: black }"},
    {"bilder/grund.png", "png"},
    {"bilder/logo.png", "png"},
    {"bilder/logo-2x.png", "png"},
    {"index.htm", "Start"},
};

// files is taken by value, so Present and other shared maps stay unchanged; insert replaces an
// entry with the same path.
Files With(Files files, const QString& path, const QByteArray& bytes)
{
    files.insert(path, bytes);
    return files;
}

Files Page(const QByteArray& page)
{
    // mid(1) drops the first character of PagePath, giving a key in the same relative form as
    // Present's keys.
    return With(Present, SiteFixture::PagePath.mid(1), page);
}

Files Htaccess(const QByteArray& htaccess)
{
    // The clean page comes along so that only what the .htaccess causes is found.
    return With(Page(CleanPage), ".htaccess", htaccess);
}

// What WordPress writes, with our line after it.
const QByteArray FrontController =
    "# BEGIN WordPress\n"
    "<IfModule mod_rewrite.c>\n"
    "RewriteEngine On\n"
    "RewriteBase /\n"
    "RewriteRule ^index\\.php$ - [L]\n"
    "RewriteCond %{REQUEST_FILENAME} !-f\n"
    "RewriteCond %{REQUEST_FILENAME} !-d\n"
    "RewriteRule . /index.php [L]\n"
    "</IfModule>\n"
    "# END WordPress\n"
    "ErrorDocument 404 /fehler/404.htm\r\n";

}  // namespace

class SiteCheckTest : public QObject {
    Q_OBJECT

private slots:
    void findings_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("expected");

        // Root-relative, external, fragment and mailto references together must give no finding at
        // all.
        QTest::newRow("clean page") << Page(CleanPage) << QStringList{};
        QTest::newRow("relative stylesheet")
            << Page("<link rel=\"stylesheet\" href=\"../css/stil.css\">")
            << QStringList{"relativer-verweis: „/css/stil.css“"};
        QTest::newRow("@import in <style>")
            << Page("<style>\n@import \"../css/stil.css\";\n</style>")
            << QStringList{"relativer-verweis: Zeile 2 | Der relative Verweis „../css/stil.css“"};
        QTest::newRow("url() in a style attribute")
            << Page("<body style=\"background: url('../bilder/grund.png')\">")
            << QStringList{"relativer-verweis: „/bilder/grund.png“"};
        QTest::newRow("srcset") << Page(
            "<img src=\"/bilder/logo.png\" srcset=\"../bilder/logo.png 1x, ../bilder/logo-2x.png "
            "2x\">")
                                << QStringList{"relativer-verweis: „/bilder/logo.png“",
                                               "relativer-verweis: „/bilder/logo-2x.png“"};
        // Two identical references give one finding whose text lists both line numbers.
        QTest::newRow("the same reference twice is one finding with both lines")
            << Page("<img src=\"../bilder/logo.png\">\n<img src=\"../bilder/logo.png\">")
            << QStringList{"relativer-verweis: Zeilen 1, 2 |"};
        QTest::newRow("<base href> makes relative references safe") << Page(
            "<base href=\"/\"><link rel=\"stylesheet\" href=\"css/stil.css\"><img "
            "src=\"bilder/logo.png\">") << QStringList{};
        QTest::newRow("missing root-relative picture")
            << Page("<img src=\"/bilder/fehlt.png\">")
            << QStringList{"fehlende-datei: Zum Verweis „/bilder/fehlt.png“"};
        // Both findings for one reference: the suggested root-relative form "/fehler/bild.png"
        // shows the page's folder being used, and the file itself is missing.
        QTest::newRow("relative reference to a missing file")
            << Page("<img src=\"bild.png\">")
            << QStringList{"relativer-verweis: „/fehler/bild.png“", "fehlende-datei: „bild.png“"};
        // The reference is percent-encoded and carries a query, and the row expects it to match
        // the file named in plain characters, so it finds nothing.
        QTest::newRow("percent-encoded reference to an existing file") << With(
            Page("<img src=\"/bilder/mein%20Bild%C3%A4.png?v=2\">"),
            QString::fromUtf8("bilder/mein Bildä.png"), "png") << QStringList{};
        // The page has no charset declaration and its bytes are not valid UTF-8; the row expects
        // its reference to match the file "bilder/bär.png".
        QTest::newRow("Latin-1 page")
            << With(Page("<html><body><img src=\"/bilder/b\xE4r.png\"><p>Gr\xFC\xDF"
                         "e</p></body></html>"),
                    QString::fromUtf8("bilder/bär.png"), "png")
            << QStringList{};

        QTest::newRow("front-controller rewrite")
            << Htaccess(FrontController)
            << QStringList{"umleitung-statt-404: .htaccess, Zeile 8 |"};
        QTest::newRow("FallbackResource")
            << Htaccess("FallbackResource /index.php\nErrorDocument 404 /fehler/404.htm\r\n")
            << QStringList{"umleitung-statt-404: „/index.php“"};
        // A redirect for one page, an explicit R=404, a rewrite limited to .php and
        // "FallbackResource disabled" each leave other missing files to the 404 page.
        QTest::newRow("rewrites that leave the 404 alone") << Htaccess(
            "RewriteEngine on\n"
            "RewriteRule ^alt\\.htm$ /neu.htm [R=301,L]\n"
            "RewriteCond %{REQUEST_FILENAME} !-f\n"
            "RewriteRule ^(.*)$ - [R=404]\n"
            "RewriteCond %{REQUEST_FILENAME} !-f\n"
            "RewriteRule \\.php$ /index.php\n"
            "FallbackResource disabled\n"
            "ErrorDocument 404 /fehler/404.htm\r\n") << QStringList{};
        // The same rules as FrontController, but with the engine switched off they rewrite
        // nothing.
        QTest::newRow("a catch-all rewrite with the engine off") << Htaccess(
            QByteArray(FrontController).replace("RewriteEngine On", "RewriteEngine Off"))
                                                                 << QStringList{};
        QTest::newRow("over-long line")
            << Htaccess("Options -Indexes\r\n# " + QByteArray(8200, 'x')
                        + "\r\nErrorDocument 404 /fehler/404.htm\r\n")
            << QStringList{"zeile-zu-lang: .htaccess, Zeile 2 | Die Zeile „# xxx"};
        // FF FE is the UTF-16 little-endian byte-order mark; the length 6 is given because the
        // bytes hold NULs, where a plain C string would end.
        QTest::newRow("UTF-16 byte-order mark")
            << Htaccess("\xFF\xFE" + QByteArray("E\0r\0r\0", 6))
            << QStringList{
                   "bom-am-anfang: .htaccess, Zeile 1 | Die Datei beginnt mit der Byte-Reihenfolge-"
                   "Markierung (BOM) von UTF-16"};
    }

    void findings()
    {
        QFETCH(Files, files);
        QFETCH(QStringList, expected);

        const SiteFixture fixture(files);
        QVERIFY(fixture.IsValid());
        // Described turns the report's findings into strings; on a mismatch, what was found is
        // shown one per line.
        const QStringList found = Described(SiteCheck::CheckSite(fixture.Site()));
        QVERIFY2(Matches(found, expected), qPrintable(found.join(u'\n')));
    }

    // Where this computer's Apache is not looked at, or serves no folder of
    // the site, the notes say what the host must allow.
    void notes()
    {
        const SiteFixture fixture(Page(CleanPage));
        QVERIFY(fixture.IsValid());
        const SiteCheck::Report report = SiteCheck::CheckSite(fixture.Site());
        // The clean page yields no findings, so only notes remain to compare.
        QVERIFY(report.findings.empty());
        const QString host = QStringLiteral(
            "Beim Anbieter muss der Web-Server für dieses Verzeichnis „AllowOverride "
            "FileInfo“ erlauben, sonst wirkt die .htaccess dort nicht.");
#ifdef Q_OS_WIN
        const std::vector<QString> expected{
            QStringLiteral("Leserechte und Apache-Einstellungen: unter Windows nicht geprüft."),
            host};
#else
        const std::vector<QString> expected{host};
#endif
        // Compared as a whole and in order: on Windows the note about unchecked permissions comes
        // before the host note.
        QCOMPARE(report.notes, expected);
    }
};

QTEST_GUILESS_MAIN(SiteCheckTest)
#include "tst_SiteCheck.moc"
