#include "ErrorDocumentDirective.h"
#include "HtaccessRewriter.h"
#include "HtaccessText.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using QUASTSAMMLUNG::PathConvention;

Q_DECLARE_METATYPE(PathConvention)

namespace {

// Marks a row whose web root holds no .htaccess at all.
const QByteArray NoFile = QByteArrayLiteral("<keine Datei>");

// All bytes of a literal, NUL bytes included.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

// The rewrite done the slow, obvious way, line by line, to hold the fast
// scanner against: CR LF, LF and a lone CR each end a line.
QByteArray RewriteLineByLine(const QByteArray& oldText, const QByteArray& directive)
{
    QByteArray result;
    if (!oldText.isEmpty()) {
        QList<QByteArray> lines(1);
        for (qsizetype i = 0; i < oldText.size(); ++i) {
            const char c = oldText[i];
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < oldText.size() && oldText[i + 1] == '\n')
                    ++i;
                lines.append(QByteArray());
            } else {
                lines.last() += c;
            }
        }
        for (const QByteArray& line : lines) {
            if (!(line.toLower().contains("errordocument ") && line.contains(" 404 ")))
                result += line + "\r\n";
        }
    }
    return result + directive;
}

// Text made of the pieces that matter to the scanner: both search strings
// in several spellings and cut in parts, every line break, NUL and non-ASCII.
QByteArray RandomHtaccessText(QRandomGenerator& random, int pieces)
{
    static const QByteArray Pieces[] = {
        "ErrorDocument ", "errordocument ", "ERRORDOCUMENT ", "ErrorDoc", "ument ", " 404 ", " 404",
        "404 ", "4", " ", "\t", "\r", "\n", "\r\n", "#", "x", "/alt.htm", QByteArray("\0", 1),
        "\xC3\xA4", "\xFF"};
    QByteArray text;
    for (int i = 0; i < pieces; ++i)
        text += Pieces[random.bounded(static_cast<int>(std::size(Pieces)))];
    return text;
}

}  // namespace

class HtaccessRewriterTest : public QObject {
    Q_OBJECT

private slots:
    void directive_data()
    {
        QTest::addColumn<PathConvention>("convention");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("expected");

        const PathConvention windows = PathConvention::Windows();
        const PathConvention posix = PathConvention::Posix();
        QTest::newRow("plain") << windows << "\\fehler\\404.htm"
                               << QByteArray("ErrorDocument 404 /fehler/404.htm");
        QTest::newRow("every backslash") << windows << "\\eins\\zwei\\drei.htm"
                                         << QByteArray("ErrorDocument 404 /eins/zwei/drei.htm");
        QTest::newRow("blank, case kept") << windows << "\\Mein Ordner\\Fehler.HTM"
                                          << QByteArray("ErrorDocument 404 /Mein%20Ordner/Fehler.HTM");
        QTest::newRow("umlauts as UTF-8") << windows << QString::fromUtf8("\\Größe\\Ä.htm")
                                          << QByteArray("ErrorDocument 404 /Gr%C3%B6%C3%9Fe/%C3%84.htm");
        QTest::newRow("characters Apache would misread")
            << windows << "\\a%b#c?d$1e\"f<g>h`i{j}k^l|m.htm"
            << QByteArray("ErrorDocument 404 /a%25b%23c%3Fd%241e%22f%3Cg%3Eh%60i%7Bj%7Dk%5El%7Cm.htm");
        QTest::newRow("characters a URL path keeps")
            << windows << "\\-._~!&'()*+,;=:@AZaz09.htm"
            << QByteArray("ErrorDocument 404 /-._~!&'()*+,;=:@AZaz09.htm");
        QTest::newRow("posix plain") << posix << "/fehler/404.htm"
                                     << QByteArray("ErrorDocument 404 /fehler/404.htm");
        QTest::newRow("posix backslash is a name character")
            << posix << "/a\\b.htm" << QByteArray("ErrorDocument 404 /a%5Cb.htm");
        QTest::newRow("posix blank and tab") << posix << "/Mein Ordner/a\tb.htm"
                                             << QByteArray("ErrorDocument 404 /Mein%20Ordner/a%09b.htm");
    }

    void directive()
    {
        QFETCH(PathConvention, convention);
        QFETCH(QString, page);
        QFETCH(QByteArray, expected);

        QCOMPARE(ErrorDocumentDirective(page, convention), expected);
    }

    void old404Directive_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("dropped");

        QTest::newRow("active") << QByteArray("ErrorDocument 404 /alt.htm") << true;
        QTest::newRow("lower case") << QByteArray("errordocument 404 /alt.htm") << true;
        QTest::newRow("upper case") << QByteArray("ERRORDOCUMENT 404 /alt.htm") << true;
        QTest::newRow("commented out") << QByteArray("# ErrorDocument 404 /alt.htm") << true;
        QTest::newRow("indented") << QByteArray("  ErrorDocument 404 \"Nicht da\"") << true;
        QTest::newRow("404 before the word") << QByteArray("x 404 y ErrorDocument ") << true;
        QTest::newRow("tab after the word") << QByteArray("ErrorDocument\t404 /alt.htm") << false;
        QTest::newRow("tab after 404") << QByteArray("ErrorDocument 404\t/alt.htm") << false;
        QTest::newRow("404 ends the line") << QByteArray("ErrorDocument 404") << false;
        QTest::newRow("other status") << QByteArray("ErrorDocument 403 /404.htm") << false;
        QTest::newRow("no ErrorDocument") << QByteArray("Redirect 404 /alt.htm") << false;
        QTest::newRow("404 inside a number") << QByteArray("ErrorDocument 4040 /x") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void old404Directive()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, dropped);

        QCOMPARE(IsOld404Directive(line), dropped);
    }

    // Real files: the old .htaccess, the page, the bytes that must result.
    void rewrite_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<PathConvention>("convention");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("after");

        const PathConvention windows = PathConvention::Windows();
        const QString page = "\\fehler\\404.htm";
        const QByteArray directive = "ErrorDocument 404 /fehler/404.htm";

        QTest::newRow("no file") << NoFile << windows << page << directive;
        QTest::newRow("empty file") << QByteArray() << windows << page << directive;
        QTest::newRow("CR LF file with old directive")
            << QByteArray("Options -Indexes\r\nErrorDocument 404 /alt.htm\r\nErrorDocument 500 /500.htm\r\n")
            << windows << page
            << "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n\r\n" + directive;
        QTest::newRow("running again changes only the last line")
            << "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n\r\n" + directive
            << windows << "\\neu.htm"
            << QByteArray("Options -Indexes\r\nErrorDocument 500 /500.htm\r\n\r\nErrorDocument 404 /neu.htm");
        QTest::newRow("LF file without final break")
            << QByteArray("Options -Indexes\nerrordocument 404 /alt.htm\nErrorDocument 500 /500.htm")
            << windows << page
            << "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n" + directive;
        QTest::newRow("commented directive dropped")
            << QByteArray("# ErrorDocument 404 /alt.htm\r\nOptions -Indexes\r\n")
            << windows << page << "Options -Indexes\r\n\r\n" + directive;
        QTest::newRow("look-alikes and other codes carried over")
            << QByteArray("ErrorDocument\t404 /a.htm\nErrorDocument 404\t/b.htm\nErrorDocument 404\n"
                          "ErrorDocument 403 /403.htm")
            << windows << page
            << "ErrorDocument\t404 /a.htm\r\nErrorDocument 404\t/b.htm\r\nErrorDocument 404\r\n"
               "ErrorDocument 403 /403.htm\r\n" + directive;
        QTest::newRow("BOM and bytes of any code page kept")
            << Bytes("\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F" "e\r\n# \xE4\xF6\xFC\xDF\x80\x8A\x8D\xFF\x00!\n")
            << windows << page
            << Bytes("\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F" "e\r\n# \xE4\xF6\xFC\xDF\x80\x8A\x8D\xFF\x00!\r\n\r\n")
                   + directive;
        QTest::newRow("lone CR breaks a line, never joins")
            << QByteArray("Options -Indexes\rErrorDocument 404 /alt.htm\rDirectoryIndex a.htm")
            << windows << page << "Options -Indexes\r\nDirectoryIndex a.htm\r\n" + directive;
        QTest::newRow("CR CR LF is two breaks")
            << QByteArray("a\r\r\nb") << windows << page << "a\r\n\r\nb\r\n" + directive;
        QTest::newRow("only line breaks")
            << QByteArray("\n\n") << windows << page << "\r\n\r\n\r\n" + directive;
        QTest::newRow("blank in the page path")
            << QByteArray() << windows << "\\Mein Ordner\\Fehler.HTM"
            << QByteArray("ErrorDocument 404 /Mein%20Ordner/Fehler.HTM");
        QTest::newRow("native page path")
            << QByteArray("Options -Indexes") << PathConvention::Native()
            << QString(PathConvention::Native().separator) + "fehler" + PathConvention::Native().separator
                   + "404.htm"
            << "Options -Indexes\r\n" + directive;
    }

    void rewrite()
    {
        QFETCH(QByteArray, before);
        QFETCH(PathConvention, convention);
        QFETCH(QString, page);
        QFETCH(QByteArray, after);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString path = root.filePath(".htaccess");
        if (before != NoFile) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(before), before.size());
        }

        WriteHtaccess(root.path() + QDir::separator(), page, convention);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
        const QStringList entries = QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(entries, QStringList {".htaccess"});
    }

    // Lines of every length across the scanner's 8-byte words, one longer
    // than an output chunk, every kind of line break, some 404 directives.
    void longAndOddLines()
    {
        const QByteArray breaks[] = {"\r\n", "\n", "\r"};
        QByteArray oldText;
        QByteArray expected;
        for (int length = 0; length < 60; ++length) {
            const bool directive = length % 7 == 3;
            const QByteArray line = directive ? "ErrorDocument 404 /" + QByteArray(length, 'y')
                                              : QByteArray(length, static_cast<char>('a' + length % 26));
            oldText += line + breaks[length % 3];
            if (!directive)
                expected += line + "\r\n";
        }
        const QByteArray longLine = QByteArray(600 * 1024, 'z') + " 4 44 404";
        oldText += longLine;
        expected += longLine + "\r\n" + "ErrorDocument 404 /neu.htm";

        QByteArray written;
        RewriteHtaccess(oldText, "ErrorDocument 404 /neu.htm",
                        [&written](QByteArrayView piece) { written += piece; });
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    // Many random texts, short ones and a few larger than an output chunk,
    // against the line-by-line rewrite.
    void matchesLineByLineRewrite()
    {
        QRandomGenerator random(404);
        const QByteArray directive = "ErrorDocument 404 /neu.htm";
        for (int round = 0; round < 4000; ++round) {
            const int pieces = round < 3990 ? random.bounded(40) : 60000 + random.bounded(60000);
            const QByteArray oldText = RandomHtaccessText(random, pieces);
            QByteArray written;
            RewriteHtaccess(oldText, directive, [&written](QByteArrayView piece) { written += piece; });
            const QByteArray expected = RewriteLineByLine(oldText, directive);
            if (written != expected)
                QFAIL(qPrintable("round " + QString::number(round) + ", old text: "
                                 + QString::fromLatin1(oldText.left(200).toPercentEncoding())));
        }
    }

    void failureReachesCaller()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("weg") + QDir::separator();
        try {
            WriteHtaccess(root, "/404.htm");
            QFAIL("no error for a web root that does not exist");
        } catch (const QUASTSAMMLUNG::FileError& error) {
#ifdef Q_OS_WIN
            QCOMPARE(error.Number(), 3);  // ERROR_PATH_NOT_FOUND: a folder on the way is missing
#else
            QCOMPARE(error.Number(), ENOENT);
#endif
            QCOMPARE(error.Path(), root + ".htaccess");
            QVERIFY2(error.Description().contains(QDir::toNativeSeparators(root + ".htaccess")),
                     qPrintable(error.Description()));
        }
    }
};

QTEST_GUILESS_MAIN(HtaccessRewriterTest)
#include "tst_HtaccessRewriter.moc"
