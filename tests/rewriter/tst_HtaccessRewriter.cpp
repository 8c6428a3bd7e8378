#include "core/ErrorDocumentDirective.h"
#include "core/HtaccessFile.h"
#include "core/HtaccessRewrite.h"
#include "util/WholeFile.h"

#include "tests/support/ExpectError.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/PagePathOfLength.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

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
// scanner against: CR LF, LF and a lone CR each end a line, and a break at
// the very end starts no line; a line ending in a backslash continues into
// the next; logical lines go or stay whole.
QByteArray RewriteLineByLine(const QByteArray& oldText, const QByteArray& directive)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < oldText.size(); ++i) {
        const char c = oldText[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < oldText.size() && oldText[i + 1] == '\n')
                ++i;
            lines.append(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!oldText.isEmpty() && !oldText.endsWith('\r') && !oldText.endsWith('\n'))
        lines.append(line);

    QByteArray result;
    bool lastKeptContinues = false;
    for (qsizetype first = 0; first < lines.size();) {
        qsizetype last = first;
        while (lines[last].endsWith('\\') && last + 1 < lines.size())
            ++last;
        QByteArray joined;
        for (qsizetype i = first; i <= last; ++i)
            joined += lines[i].endsWith('\\') ? lines[i].chopped(1) : lines[i];
        const bool dropped = joined.toLower().contains("errordocument ") && joined.contains(" 404 ");
        if (!dropped) {
            for (qsizetype i = first; i <= last; ++i)
                result += lines[i] + "\r\n";
        }
        lastKeptContinues = !dropped && lines[last].endsWith('\\');
        first = last + 1;
    }
    if (lastKeptContinues)
        result += "\r\n";
    return result + directive + "\r\n";
}

// Text made of the pieces that matter to the scanner: both search strings
// in several spellings and cut in parts, every line break, backslashes,
// the other control bytes near CR and LF, NUL and non-ASCII.
QByteArray RandomHtaccessText(QRandomGenerator& random, int pieces)
{
    static const QByteArray Pieces[] = {
        "ErrorDocument ", "errordocument ", "ERRORDOCUMENT ", "ErrorDoc", "ument ", " 404 ", " 404",
        "404 ", "4", " ", "\t", "\r", "\n", "\r\n", "\\", "\\\n", "\\\r\n", "\x0B", "\x0C", "#", "x",
        "/alt.htm", QByteArray("\0", 1), "\xC3\xA4", "\xFF"};
    QByteArray text;
    for (int i = 0; i < pieces; ++i)
        text += Pieces[random.bounded(static_cast<int>(std::size(Pieces)))];
    return text;
}

// Where a page path of the convention lies under the temporary web root.
QString PageFile(const QTemporaryDir& root, QString page, PathConvention convention)
{
    return root.filePath(SlashedPagePath(page, convention).mid(1));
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
        const QByteArray directive = "ErrorDocument 404 /fehler/404.htm\r\n";
        const auto row = [&](const char* name, const QByteArray& before, const QByteArray& after) {
            QTest::newRow(name) << before << windows << page << after;
        };

        row("no file", NoFile, directive);
        row("empty file", QByteArray(), directive);
        row("final break ends the last line", "A\n", "A\r\n" + directive);
        row("CR LF file with old directive",
            "Options -Indexes\r\nErrorDocument 404 /alt.htm\r\nErrorDocument 500 /500.htm\r\n",
            "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n" + directive);
        row("running again changes nothing", "Options -Indexes\r\n" + directive,
            "Options -Indexes\r\n" + directive);
        QTest::newRow("file ending in a directive without break")
            << QByteArray("Options -Indexes\r\nErrorDocument 500 /500.htm\r\n\r\nErrorDocument 404 /alt.htm")
            << windows << "\\neu.htm"
            << QByteArray("Options -Indexes\r\nErrorDocument 500 /500.htm\r\n\r\nErrorDocument 404 /neu.htm\r\n");
        row("LF file without final break",
            "Options -Indexes\nerrordocument 404 /alt.htm\nErrorDocument 500 /500.htm",
            "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n" + directive);
        row("commented directive dropped", "# ErrorDocument 404 /alt.htm\r\nOptions -Indexes\r\n",
            "Options -Indexes\r\n" + directive);
        row("look-alikes and other codes carried over",
            "ErrorDocument\t404 /a.htm\nErrorDocument 404\t/b.htm\nErrorDocument 404\n"
            "ErrorDocument 403 /403.htm",
            "ErrorDocument\t404 /a.htm\r\nErrorDocument 404\t/b.htm\r\nErrorDocument 404\r\n"
            "ErrorDocument 403 /403.htm\r\n" + directive);
        row("BOM and bytes of any code page kept",
            Bytes("\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F" "e\r\n# \xE4\xF6\xFC\xDF\x80\x8A\x8D\xFF\x00!\n"),
            Bytes("\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F" "e\r\n# \xE4\xF6\xFC\xDF\x80\x8A\x8D\xFF\x00!\r\n") + directive);
        row("lone CR breaks a line, never joins",
            "Options -Indexes\rErrorDocument 404 /alt.htm\rDirectoryIndex a.htm",
            "Options -Indexes\r\nDirectoryIndex a.htm\r\n" + directive);
        row("CR CR LF is two breaks", "a\r\r\nb", "a\r\n\r\nb\r\n" + directive);
        row("only line breaks", "\n\n", "\r\n\r\n" + directive);
        row("vertical tab and form feed are no breaks", "x\n\x0By\x0C\r\nz", "x\r\n\x0By\x0C\r\nz\r\n" + directive);
        // A line ending in a backslash continues into the next, as Apache reads it.
        row("continued 404 directive dropped whole",
            "Options -Indexes\r\nErrorDocument 404 \\\r\n    /alt.htm\r\nDirectoryIndex a.htm\r\n",
            "Options -Indexes\r\nDirectoryIndex a.htm\r\n" + directive);
        row("404 test on the joined line", "ErrorDocument\\\n 404 /alt.htm\nx\n", "x\r\n" + directive);
        row("404 split by the join", "ErrorDocument 4\\\n04 /alt.htm", directive);
        row("several backslashes continue too", "ErrorDocument 404 \\\\\\\n/alt.htm\nx", "x\r\n" + directive);
        row("a blank after the backslash ends the line",
            "ErrorDocument 404 /alt.htm \\ \n  Options -Indexes\n", "  Options -Indexes\r\n" + directive);
        row("continued line kept whole, every break CR LF",
            "DirectoryIndex \\\n  a.htm \\\r\n  b.htm\rOptions -Indexes",
            "DirectoryIndex \\\r\n  a.htm \\\r\n  b.htm\r\nOptions -Indexes\r\n" + directive);
        row("last line ends in a backslash", "Options -Indexes \\",
            "Options -Indexes \\\r\n\r\n" + directive);
        row("last line ends in a backslash and a break", "Options -Indexes \\\n",
            "Options -Indexes \\\r\n\r\n" + directive);
        row("running again after a last backslash", "Options -Indexes \\\r\n\r\n" + directive,
            "Options -Indexes \\\r\n\r\n" + directive);
        row("dropped last line ends in a backslash", "Options -Indexes\nErrorDocument 404 \\",
            "Options -Indexes\r\n" + directive);
        QTest::newRow("blank in the page path")
            << QByteArray() << windows << "\\Mein Ordner\\Fehler.HTM"
            << QByteArray("ErrorDocument 404 /Mein%20Ordner/Fehler.HTM\r\n");
        QTest::newRow("native page path")
            << QByteArray("Options -Indexes") << PathConvention::Native()
            << QString(PathConvention::Native().separator) + "fehler" + PathConvention::Native().separator
                   + "404.htm"
            << "Options -Indexes\r\n" + directive;
        QTest::newRow("longest line Apache reads")
            << QByteArray() << PathConvention::Posix() << PagePathOfLength(MaxDirectiveLength)
            << ErrorDocumentDirective(PagePathOfLength(MaxDirectiveLength), PathConvention::Posix()) + "\r\n";
    }

    void rewrite()
    {
        QFETCH(QByteArray, before);
        QFETCH(PathConvention, convention);
        QFETCH(QString, page);
        QFETCH(QByteArray, after);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(PutFile(PageFile(root, page, convention), "Fehlerseite"));
        const QString path = root.filePath(".htaccess");
        if (before != NoFile)
            QVERIFY(PutFile(path, before));

        WriteHtaccess(root.path() + QDir::separator(), page, convention);

        QCOMPARE(ReadBytes(path), after);
        QCOMPARE(QDir(root.path()).entryList({".htaccess*"}, QDir::Files | QDir::Hidden), QStringList {".htaccess"});
    }

    // What Apache could not follow is refused: the old file stays as it was
    // and nothing else is written.
    void refusal_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("onDisk");  // the file that is there instead, if any
        QTest::addColumn<QString>("reason");

        QTest::newRow("page removed") << "/fehler/404.htm" << QString() << "ist nicht vorhanden";
        QTest::newRow("page renamed") << "/fehler/404.htm" << "/fehler/404.html" << "ist nicht vorhanden";
        QTest::newRow("a folder of the page's name") << "/fehler/404.htm" << "/fehler/404.htm/index.htm"
                                                     << "ist nicht vorhanden";
        QTest::newRow("line one byte too long") << PagePathOfLength(MaxDirectiveLength + 1)
                                                << PagePathOfLength(MaxDirectiveLength + 1)
                                                << "wäre 8191 Bytes lang";
    }

    void refusal()
    {
        QFETCH(QString, page);
        QFETCH(QString, onDisk);
        QFETCH(QString, reason);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        if (!onDisk.isEmpty())
            QVERIFY(PutFile(root.path() + onDisk, "Fehlerseite"));
        const QByteArray old = "Options -Indexes\nErrorDocument 404 /alt.htm";
        const QString path = root.filePath(".htaccess");
        QVERIFY(PutFile(path, old));

        const QUASTSAMMLUNG::FileError error =
            ExpectError([&] { WriteHtaccess(root.path() + '/', page, PathConvention::Posix()); });
        QCOMPARE(error.Path(), path);
        QVERIFY2(error.Description().contains(QDir::toNativeSeparators(path)), qPrintable(error.Description()));
        QVERIFY2(error.Description().contains(reason), qPrintable(error.Description()));
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(QDir(root.path()).entryList({".htaccess*"}, QDir::Files | QDir::Hidden), QStringList {".htaccess"});
    }

#ifdef Q_OS_UNIX
    // A Latin-1 name on a UTF-8 system reaches the program with U+FFFD for
    // the byte, and that name leads to no file.
    void pageNameNotUtf8Refused()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QByteArray latin1Name = QFile::encodeName(root.path()) + "/Gr\xF6\xDF" "e.htm";
        const int fd = ::open(latin1Name.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const QString page = '/' + QFileInfo(QFile::decodeName(latin1Name)).fileName();
        QVERIFY(page.contains(QChar::ReplacementCharacter));

        const QUASTSAMMLUNG::FileError error =
            ExpectError([&] { WriteHtaccess(root.path() + '/', page, PathConvention::Posix()); });
        const bool written = QFile::exists(root.filePath(".htaccess"));
        // Qt cannot name the file to remove it with the folder.
        QCOMPARE(::unlink(latin1Name.constData()), 0);
        QVERIFY2(error.Description().contains("UTF-8"), qPrintable(error.Description()));
        QVERIFY(!written);
    }

    // The rewrite hands the web root on as the boundary of the write: a
    // .htaccess that links out of it leaves the file it points at alone.
    void linkOutOfWebRootRefused()
    {
        QTemporaryDir outside;
        QTemporaryDir root;
        QVERIFY(outside.isValid() && root.isValid());
        const QString foreign = outside.filePath("passwd");
        const QByteArray foreignBytes = "root:x:0:0:root:/root:/bin/bash\n";
        QVERIFY(PutFile(foreign, foreignBytes));
        QVERIFY(PutFile(root.filePath("404.htm"), "Fehlerseite"));
        QVERIFY(QFile::link(foreign, root.filePath(".htaccess")));

        const QUASTSAMMLUNG::FileError error =
            ExpectError([&] { WriteHtaccess(root.path() + '/', "/404.htm", PathConvention::Posix()); });
        QVERIFY2(error.Description().contains("außerhalb"), qPrintable(error.Description()));
        QCOMPARE(ReadBytes(foreign), foreignBytes);
        QCOMPARE(QFileInfo(root.filePath(".htaccess")).symLinkTarget(), foreign);
    }
#endif

    // Short lines of every length with every kind of line break and some
    // 404 directives, then one line longer than an output chunk.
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
        expected += longLine + "\r\n" + "ErrorDocument 404 /neu.htm\r\n";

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
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(PutFile(root.filePath("404.htm"), "Fehlerseite"));
        const QString path = root.filePath(".htaccess");
        QVERIFY(QDir(root.path()).mkdir(".htaccess"));

        const QUASTSAMMLUNG::FileError error =
            ExpectError([&] { WriteHtaccess(root.path() + '/', "/404.htm", PathConvention::Posix()); });
#ifdef Q_OS_WIN
        QCOMPARE(error.Number(), 5);  // ERROR_ACCESS_DENIED
#else
        QCOMPARE(error.Number(), EISDIR);
#endif
        QCOMPARE(error.Path(), path);
        QVERIFY2(error.Description().contains(QDir::toNativeSeparators(path)), qPrintable(error.Description()));
    }
};

QTEST_GUILESS_MAIN(HtaccessRewriterTest)
#include "tst_HtaccessRewriter.moc"
