/*
 * Tests PageReferences and BaseHref on small HTML pages. Each references row gives a page, the URL
 * path it is shown at, and the expected references. Described renders each reference as one line
 * (text, line, resolved path, optional stylesheet and relative marks), so a single comparison
 * covers the whole list in order. The rows cover link tags, CSS in style elements and attributes,
 * srcset, base href, references outside the site, URL normalisation, encodings and line counting.
 * The baseHref rows check that the first base href comes back as written, with null meaning none.
 */
#include "check/PageReferences.h"

#include <QTest>

namespace {

// One line per reference: what the page writes, where, what the browser
// requests, and whether that depends on the URL the page is shown at.
QStringList Described(const std::vector<SiteCheck::PageReference>& references)
{
    QStringList lines;
    for (const SiteCheck::PageReference& reference : references)
        lines.append(QStringLiteral("%1 | %2 | %3%4%5")
                         .arg(reference.text, QString::number(reference.line), reference.resolved,
                              reference.kind == SiteCheck::PageReference::Kind::Stylesheet
                                  ? QStringLiteral(" | Stylesheet")
                                  : QString(),
                              reference.relative ? QStringLiteral(" | relativ") : QString()));
    return lines;
}

}  // namespace

class PageReferencesTest : public QObject {
    Q_OBJECT

private slots:
    void references_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("documentPath");
        QTest::addColumn<QStringList>("expected");

        const QByteArray stylesheet =
            "<html><head>\n<link rel=\"Stylesheet\" href=\"css/stil.css\">\n</head></html>";
        // The same page at two paths. A relative reference resolves against the folder of
        // documentPath (/fehler/ here, /a/b/c/ in the next row), which is why it is marked
        // relativ.
        QTest::newRow("relative stylesheet at the page's own URL")
            << stylesheet << "/fehler/404.htm"
            << QStringList{"css/stil.css | 2 | /fehler/css/stil.css | Stylesheet | relativ"};
        QTest::newRow("relative stylesheet at a missing deeper URL")
            << stylesheet << "/a/b/c/fehlt.htm"
            << QStringList{"css/stil.css | 2 | /a/b/c/css/stil.css | Stylesheet | relativ"};
        // rel is matched as a list of words and, as the capitalised Stylesheet above shows,
        // without regard to case. The icon link still counts as a plain reference.
        QTest::newRow("one link tag with several words in rel, another without stylesheet")
            << QByteArray(
                   "<link rel=\"preload stylesheet\" href=\"/a.css\"><link rel=icon "
                   "href=\"/b.ico\">")
            << "/404.htm" << QStringList{"/a.css | 1 | /a.css | Stylesheet", "/b.ico | 1 | /b.ico"};

        // Comments and quoted strings hide @import and url(). The CSS escape \2e becomes a dot, so
        // the listed text is bild.png. URL( matches in any case, and myurl( does not match.
        QTest::newRow("@import and url() in <style>, past comments and strings")
            << QByteArray(
                   "<style>\n"
                   "/* @import \"kommentar.css\"; url(kommentar.png) */\n"
                   "@import \"basis.css\";\n"
                   "@import url( 'druck.css' ) print;\n"
                   "p::before { content: \"url(text.png)\" }\n"
                   "body { background: URL(bild\\2e png) }\n"
                   "h1 { background: url(\"/titel.png\"), myurl(nicht.png) }\n"
                   "</style>")
            << "/fehler/404.htm"
            << QStringList{"basis.css | 3 | /fehler/basis.css | Stylesheet | relativ",
                           "druck.css | 4 | /fehler/druck.css | Stylesheet | relativ",
                           "bild.png | 6 | /fehler/bild.png | relativ",
                           "/titel.png | 7 | /titel.png"};
        // Backslash escapes inside a quoted url() are undone, and parentheses inside the quotes do
        // not end it.
        QTest::newRow("url() in a style attribute, with escaped quote and parenthesis")
            << QByteArray("<p>\n<div style='background: url(\"ein \\\"b\\\" (1).png\")'>x</div>")
            << "/404.htm" << QStringList{"ein \"b\" (1).png | 2 | /ein \"b\" (1).png | relativ"};
        // An unquoted url() with a space yields nothing. Reading resumes after its closing
        // parenthesis, so the next url() is still found.
        QTest::newRow("a malformed url() is skipped to its parenthesis")
            << QByteArray(
                   "<div style=\"background: url(a b.png); border-image: url(rand.png)\"></div>")
            << "/404.htm" << QStringList{"rand.png | 1 | /rand.png | relativ"};

        // srcset is split at commas, with or without a following space, and the 1x, 2x and 800w
        // descriptors are dropped. All references on one line share its number.
        QTest::newRow("srcset candidates with descriptors, src and poster")
            << QByteArray(
                   "<img srcset=\"klein.png 1x, gross.png 2x,breit.png 800w\" src=\"bild.png\">\n"
                   "<video poster=\"/film.jpg\" src=\"film.mp4\"></video>")
            << "/seiten/404.htm"
            << QStringList{"klein.png | 1 | /seiten/klein.png | relativ",
                           "gross.png | 1 | /seiten/gross.png | relativ",
                           "breit.png | 1 | /seiten/breit.png | relativ",
                           "bild.png | 1 | /seiten/bild.png | relativ",
                           "/film.jpg | 2 | /film.jpg",
                           "film.mp4 | 2 | /seiten/film.mp4 | relativ"};

        // A root-relative base applies to every relative reference, including earlier ones. Since
        // the result no longer depends on documentPath, the relativ mark is absent.
        QTest::newRow(
            "a root-relative <base href> anchors relative references, even from later in the page")
            << QByteArray("<link rel=stylesheet href=\"css/stil.css\"><base href=\"/fehler/\">")
            << "/a/b/c/fehlt.htm"
            << QStringList{"css/stil.css | 1 | /fehler/css/stil.css | Stylesheet"};
        // A relative base resolves against documentPath first: /a/b/ plus bilder/ gives
        // /a/b/bilder/a.png, so the mark stays.
        QTest::newRow("a relative <base href> moves with the URL")
            << QByteArray("<base href=\"bilder/\"><img src=\"a.png\">") << "/a/b/fehlt.htm"
            << QStringList{"a.png | 1 | /a/b/bilder/a.png | relativ"};
        // A base without href is skipped, and any base after the first one with href is ignored.
        QTest::newRow("only the first <base href> counts") << QByteArray(
            "<base target=_blank><base href=\"/eins/\"><base href=\"/zwei/\"><img src=\"a.png\">")
                                                           << "/404.htm"
                                                           << QStringList{
                                                                  "a.png | 1 | /eins/a.png"};
        // With a base on another host, every relative and root-relative reference leaves the site,
        // so none is listed.
        QTest::newRow("a <base href> to another site takes every reference there") << QByteArray(
            "<base href=\"https://www.example.org/\"><img src=\"a.png\"><img src=\"/b.png\">")
                                                                                   << "/404.htm"
                                                                                   << QStringList{};

        // Full and protocol-relative URLs, fragments, data:, mailto:, JavaScript: in any case,
        // blank values, and a path starting with two backslashes all give nothing.
        QTest::newRow("references that are not the site's, and empty ones") << QByteArray(
            "<a href=\"https://example.org/x.htm\">a</a><img src=\"//cdn.example.org/b.png\">"
            "<a href=\"#oben\">c</a><img src=\"data:image/png;base64,AAAA\">"
            "<a href=\"mailto:info@example.org\">d</a><a href=\"JavaScript:void(0)\">e</a>"
            "<a href=\" \">f</a><img src=\"\\\\server\\bild.png\">") << "/fehler/404.htm"
                                                                            << QStringList{};
        // The listed text keeps the fragment and has entities decoded. The resolved path drops the
        // fragment but keeps the query. Backslashes act as slashes, and percent-encoded dots in
        // either case act as dot segments, so " ./%2e%2E/ " climbs from /fehler/ to /.
        QTest::newRow("dot segments, backslashes, query and fragment")
            << QByteArray(
                   "<a href=\"../start.htm?sprache=de&amp;x=1#inhalt\">a</a>"
                   "<img src=\"bilder\\..\\logo.png\"><a href=\" ./%2e%2E/ \">c</a>")
            << "/fehler/404.htm"
            << QStringList{
                   "../start.htm?sprache=de&x=1#inhalt | 1 | /start.htm?sprache=de&x=1 | relativ",
                   "bilder\\..\\logo.png | 1 | /fehler/logo.png | relativ",
                   " ./%2e%2E/  | 1 | / | relativ"};
        // Percent-escapes are kept as written in both the text and the resolved path.
        QTest::newRow("percent-encoded reference stays as written")
            << QByteArray("<img src=\"/bilder/mein%20Bild%C3%A4.png\">") << "/fehler/404.htm"
            << QStringList{"/bilder/mein%20Bild%C3%A4.png | 1 | /bilder/mein%20Bild%C3%A4.png"};

        // Without a declared charset, a byte that is not valid UTF-8 is read as Latin-1. The next
        // row shows this is decided per byte, so valid UTF-8 sequences on the same page stay
        // UTF-8.
        QTest::newRow("Latin-1 page without a declared encoding")
            << QByteArray(
                   "<html><body>\n<img src=\"b\xE4r.png\"><p>Gr\xFC\xDF"
                   "e</p></body></html>")
            << "/404.htm" << QStringList{QString::fromUtf8("bär.png | 2 | /bär.png | relativ")};
        QTest::newRow("UTF-8 sequences stay UTF-8 beside a stray Latin-1 byte")
            << QByteArray("<img src=\"b\xC3\xA4r.png\"><p>\xFC</p>\n<img src=\"\xC3\xB6l.png\">")
            << "/404.htm"
            << QStringList{QString::fromUtf8("bär.png | 1 | /bär.png | relativ"),
                           QString::fromUtf8("öl.png | 2 | /öl.png | relativ")};
        QTest::newRow("UTF-8 page")
            << QByteArray("<meta charset=\"utf-8\"><img src=\"b\xC3\xA4r.png\">") << "/404.htm"
            << QStringList{QString::fromUtf8("bär.png | 1 | /bär.png | relativ")};
        QTest::newRow("declared Latin-1")
            << QByteArray(
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                   "<img src=\"b\xE4r.png\">")
            << "/404.htm" << QStringList{QString::fromUtf8("bär.png | 1 | /bär.png | relativ")};

        // Without iconv, as on Windows, libxml2 knows no windows-1252: read as Latin-1 then.
        QTest::newRow("declared windows-1252")
            << QByteArray("<meta charset=\"windows-1252\"><img src=\"b\xE4r.png\">") << "/404.htm"
            << QStringList{QString::fromUtf8("bär.png | 1 | /bär.png | relativ")};

        QTest::newRow(
            "lines: a tag over several lines counts where it ends; comments and scripts hold none")
            << QByteArray(
                   "<!-- <img src=\"alt.png\"> -->\n<link\n  rel=\"stylesheet\"\n  "
                   "href=\"/s.css\"\n>\n"
                   "<script>var s = '<img src=\"skript.png\">';</script>\n<img src=\"/b.png\">")
            << "/404.htm" << QStringList{"/s.css | 5 | /s.css | Stylesheet", "/b.png | 7 | /b.png"};
    }

    void references()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, documentPath);
        QFETCH(QStringList, expected);

        QCOMPARE(Described(SiteCheck::PageReferences(page, documentPath)), expected);
    }

    // As the page writes it, for the live check, which resolves it itself.
    void baseHref_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("baseHref");  // null: none

        QTest::newRow("none") << QByteArray("<base target=_blank><img src=a.png>") << QString();
        // Tag and attribute names match in any case, and &amp; becomes &.
        QTest::newRow("the first with href, entities resolved")
            << QByteArray("<BASE target=_top><base HREF=\"/a&amp;b/\"><base href=\"/zwei/\">")
            << "/a&b/";
        QTest::newRow("in the body, as browsers take it")
            << QByteArray("<p>Text</p><base href=\"https://www.example.org/\">")
            << "https://www.example.org/";
        QTest::newRow("empty") << QByteArray("<base href=\"\">") << "";
    }

    void baseHref()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, baseHref);

        const std::optional<QString> base = SiteCheck::BaseHref(page);
        // An empty written href gives an empty string, which is not null, so the last row expects
        // a value.
        QCOMPARE(base.has_value(), !baseHref.isNull());
        if (base)
            QCOMPARE(*base, baseHref);
    }
};

QTEST_GUILESS_MAIN(PageReferencesTest)
#include "tst_PageReferences.moc"
