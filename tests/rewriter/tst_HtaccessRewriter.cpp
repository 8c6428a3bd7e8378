/*
 * Checks the .htaccess rewrite, from the directive text it builds up to the file it leaves on
 * disk. RewriteByTheRules splits the text into physical and logical lines and applies the
 * 8192-byte rules directly. The streaming HtaccessRewrite, fed the whole text or pieces of chosen
 * sizes, must give the same bytes or the same refusal, on fixed cases and on random text. File
 * tests build a temporary web root that holds the page, run WriteHtaccess, and check the bytes,
 * the HtaccessChange record, and that no other .htaccess* file remains. Refusals must leave the
 * old file as it was; memory running out is tested by starting the helper program with a growing
 * address-space margin.
 */
#include "core/ErrorDocumentDirective.h"
#include "core/HtaccessFile.h"
#include "core/HtaccessRewrite.h"
#include "tests/support/ExpectError.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/LineOfLength.h"
#include "tests/support/PagePathOfLength.h"
#include "tests/support/Utf16Text.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using QUASTSAMMLUNG::PathConvention;

// QTest columns and QFETCH need these types registered with the meta-type system; DroppedLine is
// also the element type of the list column in the change table.
Q_DECLARE_METATYPE(PathConvention)
Q_DECLARE_METATYPE(HtaccessChange::DroppedLine)

namespace {

// Marks a row whose web root holds no .htaccess at all.
const QByteArray NoFile = QByteArrayLiteral("<keine Datei>");

// All bytes of a literal, NUL bytes included.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    // N counts the terminating NUL that the literal carries, so N - 1 keeps every written byte;
    // building from the pointer alone would stop at the first NUL, turning "\0\0\xFE\xFF" into an
    // empty array instead of four bytes.
    return QByteArray(literal, N - 1);
}

// The rules done the slow, obvious way, to hold the streaming rewrite
// against: no result when the file is refused. It holds every line, however
// long; lines too long to hold that Apache still reads (thousands of
// continued lines) are left to their own row.
std::optional<QByteArray> RewriteByTheRules(QByteArray text, const QByteArray& directive)
{
    // Refused at once: FF FE opens both UTF-16 and UTF-32 little-endian text, FE FF opens UTF-16
    // big-endian, and 00 00 FE FF opens UTF-32 big-endian. The model decides only whether to
    // refuse, not which reason the error gives.
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")
        || text.startsWith(Bytes("\0\0\xFE\xFF")))
        return std::nullopt;
    // The UTF-8 byte-order mark is dropped before lines are split, so it never counts toward the
    // first line's length and never hides an old directive on that line.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Without any LF the file is one line, and a CR followed by anything other than another CR
    // means lines ended by CR alone, which is refused. CRs at the very end pass: "x\r" and "x\r\r"
    // are kept, while "a\r\rb" is refused at its second CR. Once there is an LF, every CR is an
    // ordinary byte of its line.
    if (!text.contains('\n')) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '\r' && text[i + 1] != '\r')
                return std::nullopt;
        }
    }

    // Only LF ends a line; one CR before it belongs to the break.
    struct Physical {
        // The bytes of the physical line, without its break.
        QByteArray content;
        QByteArray lineBreak;  // empty for a last line without one
    };
    QList<Physical> lines;
    // split keeps an empty part after a final LF, so parts has one more entry than there are LFs,
    // and every part but the last had an LF after it. "A\n" splits into "A" and "", which gives
    // one line with a break and no last line.
    const QList<QByteArray> parts = text.split('\n');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        // Only one CR goes into the break: "a\r\r\n" becomes content "a\r" with a CR LF break, and
        // the written file keeps the inner CR.
        const bool crLf = parts[i].endsWith('\r');
        lines.append({crLf ? parts[i].chopped(1) : parts[i], crLf ? "\r\n" : "\n"});
    }
    // A non-empty last part is a last line without any break; an empty one only means the text
    // ended in LF or was empty.
    if (!parts.last().isEmpty())
        lines.append({parts.last(), {}});

    // A line continues into the next only when it has a break and its content ends in a backslash.
    // A blank or tab after the backslash, or a second CR before the CR LF, stops it from
    // continuing, and a last line without a break never continues.
    const auto continues = [&](qsizetype i) {
        return !lines[i].lineBreak.isEmpty() && lines[i].content.endsWith('\\');
    };
    QByteArray result;
    // Each pass takes one logical line, in file order, and either drops it, copies it unchanged,
    // or writes it with new breaks.
    for (qsizetype first = 0; first < lines.size();) {
        qsizetype last = first;
        // The group grows while its last line continues and another line follows. A continuing
        // line at the very end stays the group's last line, with continues(last) still true.
        while (continues(last) && last + 1 < lines.size())
            ++last;
        QByteArray joined;
        QByteArray raw;
        QByteArray written;
        for (qsizetype i = first; i <= last; ++i) {
            // joined is what Apache reads: the backslash of each continuing line is removed and
            // the break after it vanishes. "ErrorDocument 4\" followed by LF and "04 /alt.htm"
            // joins to "ErrorDocument 404 /alt.htm", so that group is dropped.
            joined += continues(i) ? lines[i].content.chopped(1) : lines[i].content;
            // raw holds the original bytes, breaks included, for a logical line too long for
            // Apache to read.
            raw += lines[i].content + lines[i].lineBreak;
            // written keeps every backslash but turns each inner break into CR LF; the group's
            // last break is chosen below.
            written += lines[i].content + (i < last ? "\r\n" : "");
        }
        first = last + 1;
        // True for the last logical line when nothing after it ends it: either it has no break, or
        // its final break is itself a continuation. Whatever comes next, the directive, would then
        // join it.
        const bool atEnd =
            first == lines.size() && (lines[last].lineBreak.isEmpty() || continues(last));
        // A last line that ends in a backslash and has no break: once a break is written after it,
        // that backslash would continue into the next line.
        const bool backslashWithoutBreak =
            lines[last].lineBreak.isEmpty() && lines[last].content.endsWith('\\');
        // The length Apache counts for the old line is the joined bytes plus the last break, which
        // counts only when it does not continue. "A\n" gives 2, and a CR LF counts both of its
        // bytes.
        const qsizetype oldLength =
            joined.size() + (continues(last) ? 0 : lines[last].lineBreak.size());

        // The directive must not be joined to the last line.
        const QByteArray emptyLine = atEnd && lines[last].content.endsWith('\\') ? "\r\n" : "";
        // Longer than Apache's 8192 bytes, the line is unreadable to Apache already. It is copied
        // byte for byte, old LF included, and never tested as a directive. At the end it still
        // gets a CR LF so that the directive starts on its own line, and a second CR LF if the
        // copied line ends in a backslash with no break.
        if (oldLength > 8192) {
            result += raw;
            if (atEnd)
                result += QByteArray(backslashWithoutBreak ? "\r\n" : "") + "\r\n";
        } else if (!IsOld404Directive(joined)) {
            // Lines that IsOld404Directive accepts never reach this branch and add nothing. The
            // backslash of a last line without a break is not counted, because the CR LF written
            // after it continues it into the empty line and Apache removes it when joining.
            const qsizetype writtenJoined = joined.size() - (backslashWithoutBreak ? 1 : 0);
            // Even a lone LF would take the written line past 8192 bytes, though the old line was
            // readable, so the whole file is refused. Example: a last line of 8192 bytes without a
            // break is readable now, but no longer once any break follows it.
            if (writtenJoined + 1 > 8192)
                return std::nullopt;
            // CR LF is written when it still fits, otherwise a bare LF. A line of 8191 bytes
            // reaches 8192 only with LF, so it keeps LF; a line of 8190 bytes gets CR LF.
            result += written + emptyLine + (writtenJoined + 2 > 8192 ? "\n" : "\r\n");
        }
    }
    // The new directive always comes last, after the logical lines that remain, and ends in CR LF.
    return result + directive + "\r\n";
}

// Text made of the pieces that matter to the rewrite: the words of a 404
// directive in several spellings and cut in parts, numbers atoi reads as
// 404, every blank and line break, backslashes, NUL and non-ASCII; now and
// then a byte-order mark, a line near Apache's limit, or no LF at all.
QByteArray RandomHtaccessText(QRandomGenerator& random, int pieces)
{
    // Pieces are drawn uniformly and appended, so command words, numbers, blanks and breaks meet
    // in every order, including a 404 directive cut by a continuation.
    static const QByteArray Pieces[] = {"ErrorDocument ",
                                        "errordocument ",
                                        "ERRORDOCUMENT ",
                                        "ErrorDoc",
                                        "ument ",
                                        "\"ErrorDocument\"",
                                        " 404 ",
                                        " 404",
                                        "404 ",
                                        "4",
                                        "\"404\"",
                                        "'404'",
                                        "0404",
                                        "404x",
                                        "+404",
                                        "4294967700",
                                        " ",
                                        "\t",
                                        "\r",
                                        "\n",
                                        "\r\n",
                                        "\\",
                                        "\\\n",
                                        "\\\r\n",
                                        "\x0B",
                                        "\x0C",
                                        "\xA0",
                                        "#",
                                        "x",
                                        "/alt.htm",
                                        QByteArray("\0", 1),
                                        "\xC3\xA4",
                                        "\xFF"};
    // Each byte-order mark the rewrite handles: the UTF-8 mark it drops and the UTF-16 and UTF-32
    // marks it refuses.
    static const QByteArray Starts[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF",
                                        Bytes("\0\0\xFE\xFF")};
    // How the inserted long line ends; the empty choice lets it run on into the piece after it.
    static const QByteArray Breaks[] = {"\n", "\r\n", "\\\n", ""};
    QByteArray text;
    for (int i = 0; i < pieces; ++i)
        text += Pieces[random.bounded(static_cast<int>(std::size(Pieces)))];
    // One text in eight gets a line of 8187 to 8194 x bytes, opened by an LF and placed anywhere.
    // Lengths on both sides of Apache's 8192-byte limit then occur with each kind of break.
    if (random.bounded(8) == 0) {
        const qsizetype at = random.bounded(text.size() + 1);
        text.insert(at,
                    "\n" + QByteArray(8187 + random.bounded(8), 'x')
                        + Breaks[random.bounded(static_cast<int>(std::size(Breaks)))]);
    }
    // Removing every LF yields one-line texts, in which lone CRs lead to refusal.
    if (random.bounded(10) == 0)
        text.replace('\n', "");
    // Prepended last, in one text in ten, so that the mark is always the very first bytes.
    if (random.bounded(10) == 0)
        text.prepend(Starts[random.bounded(static_cast<int>(std::size(Starts)))]);
    return text;
}

// The outcome of one rewrite run, compared between the streaming form and the whole-text form.
struct Rewritten {
    std::optional<QByteArray> bytes;  // none when refused
    // Left default-constructed when the rewrite is refused.
    HtaccessChange change;
};

// The streaming rewrite, fed the text in pieces of the given sizes, taken in
// turn; the last size repeats.
Rewritten RewriteInPieces(QByteArrayView text, const QByteArray& directive,
                          const QList<qsizetype>& sizes)
{
    // The sink appends each piece it is handed, so written holds the output in order; the partial
    // output of a refused run is thrown away with the local.
    QByteArray written;
    HtaccessRewrite rewrite(directive, [&written](QByteArrayView piece) { written += piece; });
    try {
        // turn indexes sizes up to the last entry, which then repeats: sizes {5, 100} feed 5
        // bytes, then 100 at a time. sizes must hold at least one entry, each above zero, so that
        // at keeps advancing.
        for (qsizetype at = 0, turn = 0; at < text.size(); ++turn) {
            // The last piece is cut down to what is left of the text.
            const qsizetype size =
                std::min(sizes[std::min(turn, sizes.size() - 1)], text.size() - at);
            rewrite.Feed(text.sliced(at, size));
            at += size;
        }
        // Finish runs inside the try, so a refusal raised there counts the same as one raised from
        // Feed.
        const HtaccessChange change = rewrite.Finish();
        return {written, change};
    } catch (const HtaccessRefusal&) {
        // Any HtaccessRefusal, from whichever piece, gives no bytes and a default change.
        return {};
    }
}

// The same rewrite given the whole text in one call; the piecewise and random tests are held
// against it.
Rewritten RewriteWhole(QByteArrayView text, const QByteArray& directive)
{
    QByteArray written;
    try {
        const HtaccessChange change = RewriteHtaccess(
            text, directive, [&written](QByteArrayView piece) { written += piece; });
        return {written, change};
    } catch (const HtaccessRefusal&) {
        return {};
    }
}

QString Shown(const std::optional<QByteArray>& bytes)
{
    // Shows at most the first 300 bytes, percent-encoded so that breaks, NULs and high bytes are
    // visible in a failure message; a refusal shows as a fixed word instead.
    return bytes ? QString::fromLatin1(bytes->left(300).toPercentEncoding())
                 : QStringLiteral("abgelehnt");
}

// Where a page path of the convention lies under the temporary web root.
QString PageFile(const QTemporaryDir& root, QString page, PathConvention convention)
{
    // The first character of the slashed path is dropped, so filePath joins the path as relative
    // to the root.
    return root.filePath(SlashedPagePath(page, convention).mid(1));
}

#ifdef Q_OS_LINUX
// All bytes that read calls of this process returned so far, reading this
// count itself included.
qint64 BytesReadByThisProcess()
{
    // Returns -1 if this file cannot be opened or has no rchar line.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        // The number follows the six-character "rchar:" label.
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}
#endif

}  // namespace

// How QCOMPARE shows a dropped line.
static char* toString(const HtaccessChange::DroppedLine& line)
{
    // QTest uses this overload when QCOMPARE shows lists of dropped lines. Blanks stay readable,
    // while breaks and other special bytes are percent-encoded.
    return QTest::toString(QByteArray::number(line.number) + ": "
                           + line.bytes.toPercentEncoding(" "));
}

// Qt Test slots: each *_data slot fills the table that its namesake reads through QFETCH.
class HtaccessRewriterTest : public QObject {
    Q_OBJECT

private slots:
    // Page paths in each convention, with the directive text expected for them.
    void directive_data()
    {
        QTest::addColumn<PathConvention>("convention");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("expected");

        const PathConvention windows = PathConvention::Windows();
        const PathConvention posix = PathConvention::Posix();
        // The Windows convention turns every backslash into a slash.
        QTest::newRow("plain") << windows << "\\fehler\\404.htm"
                               << QByteArray("ErrorDocument 404 /fehler/404.htm");
        QTest::newRow("every backslash") << windows << "\\eins\\zwei\\drei.htm"
                                         << QByteArray("ErrorDocument 404 /eins/zwei/drei.htm");
        // Blanks are percent-encoded and letter case is kept.
        QTest::newRow("blank, case kept")
            << windows << "\\Mein Ordner\\Fehler.HTM"
            << QByteArray("ErrorDocument 404 /Mein%20Ordner/Fehler.HTM");
        // Non-ASCII characters are written as their UTF-8 bytes, percent-encoded.
        QTest::newRow("umlauts as UTF-8")
            << windows << QString::fromUtf8("\\Größe\\Ä.htm")
            << QByteArray("ErrorDocument 404 /Gr%C3%B6%C3%9Fe/%C3%84.htm");
        // Characters that Apache or a URL would read specially are percent-encoded, % itself
        // included.
        QTest::newRow("characters Apache would misread")
            << windows << "\\a%b#c?d$1e\"f<g>h`i{j}k^l|m.htm"
            << QByteArray(
                   "ErrorDocument 404 /a%25b%23c%3Fd%241e%22f%3Cg%3Eh%60i%7Bj%7Dk%5El%7Cm.htm");
        // Unreserved and sub-delimiter characters pass unchanged.
        QTest::newRow("characters a URL path keeps")
            << windows << "\\-._~!&'()*+,;=:@AZaz09.htm"
            << QByteArray("ErrorDocument 404 /-._~!&'()*+,;=:@AZaz09.htm");
        QTest::newRow("posix plain")
            << posix << "/fehler/404.htm" << QByteArray("ErrorDocument 404 /fehler/404.htm");
        // Under POSIX the backslash is part of the name, so it is encoded as %5C.
        QTest::newRow("posix backslash is a name character")
            << posix << "/a\\b.htm" << QByteArray("ErrorDocument 404 /a%5Cb.htm");
        QTest::newRow("posix blank and tab")
            << posix << "/Mein Ordner/a\tb.htm"
            << QByteArray("ErrorDocument 404 /Mein%20Ordner/a%09b.htm");
    }

    void directive()
    {
        QFETCH(PathConvention, convention);
        QFETCH(QString, page);
        QFETCH(QByteArray, expected);

        QCOMPARE(ErrorDocumentDirective(page, convention), expected);
    }

    // Which logical lines Apache reads as a 404 page, measured on Apache 2.4.
    void old404Directive_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("dropped");

        // Rows Apache reads as a 404 directive: any letter case, any leading blank, quoting, odd
        // numbers, or no target at all.
        QTest::newRow("active") << QByteArray("ErrorDocument 404 /alt.htm") << true;
        QTest::newRow("lower case") << QByteArray("errordocument 404 /alt.htm") << true;
        QTest::newRow("upper case") << QByteArray("ERRORDOCUMENT 404 /alt.htm") << true;
        // Each of blank, tab, VT, FF and CR may indent the line.
        QTest::newRow("indented by every blank")
            << Bytes(" \t\x0B\x0C\rErrorDocument 404 \"Nicht da\"") << true;
        QTest::newRow("tab after the word") << QByteArray("ErrorDocument\t404 /alt.htm") << true;
        QTest::newRow("VT after the word") << QByteArray(
            "ErrorDocument\x0B"
            "404 /alt.htm") << true;
        QTest::newRow("FF after the word") << QByteArray(
            "ErrorDocument\x0C"
            "404 /alt.htm") << true;
        QTest::newRow("CR after the word") << QByteArray("ErrorDocument\r404 /alt.htm") << true;
        QTest::newRow("tab after 404") << QByteArray("ErrorDocument 404\t/alt.htm") << true;
        QTest::newRow("double quotes") << QByteArray("ErrorDocument \"404\" /alt.htm") << true;
        QTest::newRow("single quotes") << QByteArray("ErrorDocument '404' /alt.htm") << true;
        QTest::newRow("blank inside the quotes")
            << QByteArray("ErrorDocument \" 404\" /alt.htm") << true;
        QTest::newRow("no blank after the quote")
            << QByteArray("ErrorDocument \"404\"/alt.htm") << true;
        // The status is read as a number the way atoi reads it, so a leading zero, a plus sign,
        // trailing letters or a fraction still give 404.
        QTest::newRow("leading zero") << QByteArray("ErrorDocument 0404 /alt.htm") << true;
        QTest::newRow("letters after") << QByteArray("ErrorDocument 404x /alt.htm") << true;
        QTest::newRow("plus sign") << QByteArray("ErrorDocument +404 /alt.htm") << true;
        QTest::newRow("fraction") << QByteArray("ErrorDocument 404.9 /alt.htm") << true;
        // 4294967700 is 2^32 + 404 and -4294966892 is 404 - 2^32, so both come out as 404 when cut
        // to 32 bits.
        QTest::newRow("404 beyond 32 bits")
            << QByteArray("ErrorDocument 4294967700 /alt.htm") << true;
        QTest::newRow("negative, beyond 32 bits")
            << QByteArray("ErrorDocument -4294966892 /alt.htm") << true;
        QTest::newRow("quoted command") << QByteArray("\"ErrorDocument\" 404 /alt.htm") << true;
        QTest::newRow("single-quoted command") << QByteArray("'errordocument'404 /alt.htm") << true;
        QTest::newRow("without a target") << QByteArray("ErrorDocument 404") << true;
        QTest::newRow("unclosed quote") << QByteArray("ErrorDocument \"404 /alt.htm") << true;
        // Commented lines count too when they hold both words; the next row shows that the 404 may
        // come first, with other words between.
        QTest::newRow("commented out") << QByteArray("# ErrorDocument 404 /alt.htm") << true;
        QTest::newRow("commented, indented, 404 first")
            << QByteArray("\t#x 404 y errordocument z") << true;

        // Rows that are kept, because the status is not 404 or the command word is not read as
        // ErrorDocument.
        QTest::newRow("403 text that mentions 404")
            << QByteArray("ErrorDocument 403 \"Kein Zutritt (kein 404 Fehler)\"") << false;
        // The no-break space 0xA0 is not a blank, so it lengthens the command word.
        QTest::newRow("no-break space after the word") << QByteArray(
            "ErrorDocument\xA0"
            "404 /alt.htm") << false;
        QTest::newRow("no blank after the word")
            << QByteArray("ErrorDocument404 /alt.htm") << false;
        QTest::newRow("longer word") << QByteArray("ErrorDocuments 404 /alt.htm") << false;
        // A quote opened before the command and not closed after it makes the rest of the line one
        // word.
        QTest::newRow("quote not closed after the command")
            << QByteArray("\"ErrorDocument 404 /alt.htm") << false;
        QTest::newRow("404 inside a number") << QByteArray("ErrorDocument 4040 /x") << false;
        // A plain negative status is not 404; only the value above that wraps to 404 in 32 bits
        // counts.
        QTest::newRow("negative") << QByteArray("ErrorDocument -404 /x") << false;
        QTest::newRow("backslash before the number")
            << QByteArray("ErrorDocument \"\\404\" /x") << false;
        // This is 2^64 + 404, too large for a long, so it does not wrap to 404.
        QTest::newRow("beyond long")
            << QByteArray("ErrorDocument 18446744073709552020 /x") << false;
        QTest::newRow("other status") << QByteArray("ErrorDocument 403 /404.htm") << false;
        QTest::newRow("404 in another directive") << QByteArray("Redirect 404 /alt.htm") << false;
        // Words before ErrorDocument mean the line is no comment, so the order of the words
        // matters here.
        QTest::newRow("not a comment: words before")
            << QByteArray("x 404 y ErrorDocument ") << false;
        // In a comment, a tab after the word does not count, unlike in an active directive.
        QTest::newRow("comment with tab after the word")
            << QByteArray("# ErrorDocument\t404 /alt.htm") << false;
        QTest::newRow("only blanks") << QByteArray(" \t") << false;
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
        // Every row made by row uses this page, so each expects this directive at the end.
        const QString page = "\\fehler\\404.htm";
        const QByteArray directive = "ErrorDocument 404 /fehler/404.htm\r\n";
        // row fixes the Windows convention and this page; the last rows call QTest::newRow
        // directly to vary them.
        const auto row = [&](const char* name, const QByteArray& before, const QByteArray& after) {
            QTest::newRow(name) << before << windows << page << after;
        };

        // NoFile leaves no .htaccess at all, and the rewrite then writes only the directive.
        row("no file", NoFile, directive);
        row("empty file", QByteArray(), directive);
        row("final break ends the last line", "A\n", "A\r\n" + directive);
        row("CR LF file with old directive",
            "Options -Indexes\r\nErrorDocument 404 /alt.htm\r\nErrorDocument 500 /500.htm\r\n",
            "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n" + directive);
        // A file whose last line is already the new directive comes out byte for byte the same:
        // the old line is dropped and the directive is added again.
        row("running again changes nothing", "Options -Indexes\r\n" + directive,
            "Options -Indexes\r\n" + directive);
        // A different page shows that the new directive follows the target it is given; the old
        // directive here is a last line without a break.
        QTest::newRow("file ending in a directive without break")
            << QByteArray(
                   "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n\r\nErrorDocument 404 "
                   "/alt.htm")
            << windows << "\\neu.htm"
            << QByteArray(
                   "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n\r\nErrorDocument 404 "
                   "/neu.htm\r\n");
        row("LF file without final break",
            "Options -Indexes\nerrordocument 404 /alt.htm\nErrorDocument 500 /500.htm",
            "Options -Indexes\r\nErrorDocument 500 /500.htm\r\n" + directive);
        row("commented directive dropped", "# ErrorDocument 404 /alt.htm\r\nOptions -Indexes\r\n",
            "Options -Indexes\r\n" + directive);
        // Directives inside sections are dropped too; only their own lines go, and the section
        // lines stay.
        row("Apache's other spellings dropped",
            "ErrorDocument\t404 /a.htm\n<Files \"*\">\n  ErrorDocument \"404\" /b.htm\n</Files>\n"
            "<If \"true\">\r\n  errordocument 0404 /c.htm\r\n</If>\r\nErrorDocument 404\n",
            "<Files \"*\">\r\n</Files>\r\n<If \"true\">\r\n</If>\r\n" + directive);
        row("other codes and look-alikes carried over",
            "ErrorDocument 403 \"Kein Zutritt (kein 404 Fehler)\"\nErrorDocument\xA0"
            "404 /a.htm\n"
            "Redirect 404 /b.htm",
            "ErrorDocument 403 \"Kein Zutritt (kein 404 Fehler)\"\r\nErrorDocument\xA0"
            "404 /a.htm\r\n"
            "Redirect 404 /b.htm\r\n"
                + directive);
        // Bytes of any encoding, NUL included, are kept; only the break changes.
        row("bytes of any code page kept",
            Bytes("# Gr\xC3\xB6\xC3\x9F"
                  "e\r\n# \xE4\xF6\xFC\xDF\x80\x8A\x8D\xFF\x00!\n"),
            Bytes("# Gr\xC3\xB6\xC3\x9F"
                  "e\r\n# \xE4\xF6\xFC\xDF\x80\x8A\x8D\xFF\x00!\r\n")
                + directive);
        row("UTF-8 byte-order mark dropped",
            "\xEF\xBB\xBF"
            "DirectoryIndex start.htm\r\n",
            "DirectoryIndex start.htm\r\n" + directive);
        row("UTF-8 byte-order mark before an old directive",
            "\xEF\xBB\xBF"
            "ErrorDocument 404 /alt.htm",
            directive);
        row("byte-order mark only", "\xEF\xBB\xBF", directive);
        // Only LF ends a line; any other CR is a byte of its line.
        row("lone CR stays inside its line",
            "DirectoryIndex a.htm\rstart.htm\nErrorDocument 404 /alt.htm\n",
            "DirectoryIndex a.htm\rstart.htm\r\n" + directive);
        // The CR opens the line, where it counts as a blank, so the directive is still dropped.
        row("lone CR does not hide an old directive",
            "Options -Indexes\n\rErrorDocument 404 /alt.htm\r\n",
            "Options -Indexes\r\n" + directive);
        // Only one CR joins the LF as the break; the first CR stays in the line.
        row("CR CR LF: one CR belongs to the line", "a\r\r\nb", "a\r\r\nb\r\n" + directive);
        // Trailing CRs in a file without LF stay in the line, and a CR LF is added after them.
        row("CR only at the very end", "DirectoryIndex start.htm\r",
            "DirectoryIndex start.htm\r\r\n" + directive);
        row("CRs only at the very end", "DirectoryIndex start.htm\r\r",
            "DirectoryIndex start.htm\r\r\r\n" + directive);
        row("only line breaks", "\n\n", "\r\n\r\n" + directive);
        row("vertical tab and form feed are no breaks", "x\n\x0By\x0C\r\nz",
            "x\r\n\x0By\x0C\r\nz\r\n" + directive);
        // A line ending in a backslash continues into the next, as Apache reads it.
        row("continued 404 directive dropped whole",
            "Options -Indexes\r\nErrorDocument 404 \\\r\n    /alt.htm\r\nDirectoryIndex a.htm\r\n",
            "Options -Indexes\r\nDirectoryIndex a.htm\r\n" + directive);
        // The 404 test runs on the joined line, and a dropped group goes with all of its physical
        // lines.
        row("404 test on the joined line", "ErrorDocument \\\n404 /alt.htm\nx\n",
            "x\r\n" + directive);
        row("404 split by the join", "ErrorDocument 4\\\n04 /alt.htm", directive);
        // The join adds no blank, so ErrorDocument404 is one word and both lines are kept.
        row("joined without a blank: another word", "ErrorDocument\\\n404 /alt.htm\n",
            "ErrorDocument\\\r\n404 /alt.htm\r\n" + directive);
        // A line that ends in two backslashes still ends in a backslash and continues; only the
        // last backslash is removed.
        row("two backslashes continue too", "ErrorDocument 404 \\\\\n/alt.htm\nx",
            "x\r\n" + directive);
        row("a blank after the backslash ends the line",
            "ErrorDocument 404 /alt.htm \\ \n  Options -Indexes\n",
            "  Options -Indexes\r\n" + directive);
        row("a tab after the backslash ends the line",
            "DirectoryIndex a.htm \\\t\nErrorDocument 404 /alt.htm\n",
            "DirectoryIndex a.htm \\\t\r\n" + directive);
        row("backslash CR CR LF ends the line",
            "DirectoryIndex a.htm \\\r\r\nErrorDocument 404 /alt.htm\n",
            "DirectoryIndex a.htm \\\r\r\n" + directive);
        row("comment ending in a backslash swallows the next line",
            "# Alte Fehlerseite: \\\nErrorDocument 404 /alt.htm\nDirectoryIndex start.htm\n",
            "DirectoryIndex start.htm\r\n" + directive);
        // A kept comment that ends in a backslash keeps the line it swallows, with its breaks
        // turned into CR LF.
        row("comment ending in a backslash keeps the line it swallows",
            "# Liste: \\\r\nDirectoryIndex start.htm\n",
            "# Liste: \\\r\nDirectoryIndex start.htm\r\n" + directive);
        row("continued line kept whole, every break CR LF",
            "DirectoryIndex \\\n  a.htm \\\r\n  b.htm\rOptions -Indexes",
            "DirectoryIndex \\\r\n  a.htm \\\r\n  b.htm\rOptions -Indexes\r\n" + directive);
        // A last line that ends in a backslash gets a break and an empty line, so the directive is
        // not joined onto it; the next row does the same when the line already had a break.
        row("last line ends in a backslash", "Options -Indexes \\",
            "Options -Indexes \\\r\n\r\n" + directive);
        row("last line ends in a backslash and a break", "Options -Indexes \\\n",
            "Options -Indexes \\\r\n\r\n" + directive);
        // Rewriting that output again leaves it unchanged.
        row("running again after a last backslash", "Options -Indexes \\\r\n\r\n" + directive,
            "Options -Indexes \\\r\n\r\n" + directive);
        row("dropped last line ends in a backslash", "Options -Indexes\nErrorDocument 404 \\",
            "Options -Indexes\r\n" + directive);
        // Apache reads 8192 bytes of a line, its break included.
        row("longest line with CR LF", LineOfLength(8190) + "\n",
            LineOfLength(8190) + "\r\n" + directive);
        // 8191 bytes plus CR LF would make 8193, so the LF stays bare; the next row gives a last
        // line of 8191 bytes an LF, not a CR LF.
        row("line one byte longer keeps its LF", LineOfLength(8191) + "\nx\n",
            LineOfLength(8191) + "\nx\r\n" + directive);
        row("last line one byte longer gets an LF", "x\n" + LineOfLength(8191),
            "x\r\n" + LineOfLength(8191) + "\n" + directive);
        // A continued line is measured as a whole: 100 plus 8091 joined bytes, plus the LF, make
        // 8192, so its final LF stays bare.
        row("joined lines count together", LineOfLength(8191).insert(100, "\\\r\n") + "\n",
            LineOfLength(8191).insert(100, "\\\r\n") + "\n" + directive);
        // The continuing break does not count, so 8190 joined bytes still take a CR LF, and the
        // inner LF becomes CR LF.
        row("breaks that join do not count", LineOfLength(8190).insert(100, "\\\n") + "\n",
            LineOfLength(8190).insert(100, "\\\r\n") + "\r\n" + directive);
        // Written as backslash, CR LF, then an empty line ended by LF: the joined line is 8191
        // bytes plus that final LF.
        row("last line ending in a backslash, 8192 bytes", LineOfLength(8191) + "\\",
            LineOfLength(8191) + "\\\r\n\n" + directive);
        // 8191 bytes plus CR LF make 8193, already past what Apache reads, so the line is kept as
        // it is and not tested; the directive after it is dropped.
        row("unreadable line with CR LF stays",
            LineOfLength(8191) + "\r\nErrorDocument 404 /alt.htm\n",
            LineOfLength(8191) + "\r\n" + directive);
        // "ErrorDocument 404 /" is 19 bytes; with 8173 more and the LF that makes 8193, which
        // Apache cannot read, so this old directive stays.
        row("unreadable line with LF stays", "ErrorDocument 404 /" + QByteArray(8173, 'a') + "\nx",
            "ErrorDocument 404 /" + QByteArray(8173, 'a') + "\nx\r\n" + directive);
        row("unreadable last line gets a break", LineOfLength(8193),
            LineOfLength(8193) + "\r\n" + directive);
        row("unreadable last line ending in a backslash", LineOfLength(8193) + "\\",
            LineOfLength(8193) + "\\\r\n\r\n" + directive);
        // A 600 KiB line, more than the rewrite holds, passes through unchanged; the backslash on
        // the last line is handled as in any file.
        row("line far too long to hold passes unchanged",
            "x\n" + QByteArray(600 * 1024, 'z') + "\n\\",
            "x\r\n" + QByteArray(600 * 1024, 'z') + "\n\\\r\n\r\n" + directive);
        // Joined, this is a short 404 directive, but its raw bytes are more than the rewrite
        // holds, so it passes unchanged; RewriteByTheRules would drop it, which is why the case
        // has its own row.
        row("continued beyond what is held passes unchanged",
            "ErrorDocument 404 " + QByteArray("\\\n").repeated(9000) + "/alt.htm\n",
            "ErrorDocument 404 " + QByteArray("\\\n").repeated(9000) + "/alt.htm\n" + directive);
        QTest::newRow("blank in the page path")
            << QByteArray() << windows << "\\Mein Ordner\\Fehler.HTM"
            << QByteArray("ErrorDocument 404 /Mein%20Ordner/Fehler.HTM\r\n");
        // The page path is built with the native separator, so this row follows the platform it
        // runs on.
        QTest::newRow("native page path")
            << QByteArray("Options -Indexes") << PathConvention::Native()
            << QString(PathConvention::Native().separator) + "fehler"
                + PathConvention::Native().separator + "404.htm"
            << "Options -Indexes\r\n" + directive;
        // A page path whose directive is exactly MaxDirectiveLength is accepted; the refusal table
        // holds the one a byte longer.
        QTest::newRow("longest directive Apache reads")
            << QByteArray() << PathConvention::Posix() << PagePathOfLength(MaxDirectiveLength)
            << ErrorDocumentDirective(PagePathOfLength(MaxDirectiveLength), PathConvention::Posix())
                + "\r\n";
    }

    void rewrite()
    {
        QFETCH(QByteArray, before);
        QFETCH(PathConvention, convention);
        QFETCH(QString, page);
        QFETCH(QByteArray, after);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The page must exist, so it is created where the convention's path leads under the root.
        QVERIFY(PutFile(PageFile(root, page, convention), "Fehlerseite"));
        const QString path = root.filePath(".htaccess");
        if (before != NoFile)
            QVERIFY(PutFile(path, before));

        // The web root is passed with a trailing separator.
        WriteHtaccess(root.path() + QDir::separator(), page, convention);

        const QByteArray written = ReadBytes(path);
        // Compared through Shown so that a mismatch prints both sides readably.
        QVERIFY2(written == after, qPrintable(Shown(written) + " != " + Shown(after)));
        // Hidden is needed to list dot files on Unix; the list must hold only .htaccess, so no
        // temporary or backup file may be left beside it.
        QCOMPARE(QDir(root.path()).entryList({".htaccess*"}, QDir::Files | QDir::Hidden),
                 QStringList{".htaccess"});
    }

    // What the rewrite tells its caller.
    void change_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("existed");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::addColumn<QList<HtaccessChange::DroppedLine>>("dropped");
        QTest::addColumn<QList<qint64>>("bareLf");

        QTest::newRow("no file") << NoFile << false << false << QList<HtaccessChange::DroppedLine>()
                                 << QList<qint64>();
        QTest::newRow("empty file") << QByteArray() << true << false
                                    << QList<HtaccessChange::DroppedLine>() << QList<qint64>();
        QTest::newRow("dropped lines by number")
            << QByteArray(
                   "\xEF\xBB\xBF"
                   "Options -Indexes\r\nErrorDocument 404 /a.htm\r\n# x\n"
                   "ErrorDocument 404 \\\r\n  /b.htm\nx\n  errordocument\t404 /c.htm")
            << true << true
            << QList<HtaccessChange::DroppedLine>{{2, "ErrorDocument 404 /a.htm"},
                                                  {4, "ErrorDocument 404 \\\r\n  /b.htm"},
                                                  {7, "  errordocument\t404 /c.htm"}}
            << QList<qint64>();
        QTest::newRow("lines that keep a bare LF")
            << "x\n" + LineOfLength(8191) + "\n" + LineOfLength(8190) + "\n"
                + LineOfLength(100).insert(50, "\\\n") + LineOfLength(8091) + "\n"
                + LineOfLength(8191)
            << true << false << QList<HtaccessChange::DroppedLine>() << QList<qint64>{2, 4, 6};
    }

    void change()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, existed);
        QFETCH(bool, byteOrderMark);
        QFETCH(QList<HtaccessChange::DroppedLine>, dropped);
        QFETCH(QList<qint64>, bareLf);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(PutFile(root.filePath("404.htm"), "Fehlerseite"));
        if (before != NoFile)
            QVERIFY(PutFile(root.filePath(".htaccess"), before));

        const HtaccessChange change =
            WriteHtaccess(root.path() + '/', "/404.htm", PathConvention::Posix());

        QCOMPARE(change.oldFileExisted, existed);
        QCOMPARE(change.byteOrderMarkDropped, byteOrderMark);
        QCOMPARE(change.droppedLines, dropped);
        // The counts equal the list sizes here because no list reaches ListedLines.
        QCOMPARE(change.droppedLineCount, dropped.size());
        QCOMPARE(change.bareLfLines, bareLf);
        QCOMPARE(change.bareLfLineCount, bareLf.size());
    }

    // A file of nothing but old directives: the record keeps the first lines
    // and counts them all.
    void changeListsTheFirstLines()
    {
        const HtaccessChange change =
            RewriteWhole(QByteArray("ErrorDocument 404 /alt.htm\n").repeated(250),
                         "ErrorDocument 404 /neu.htm")
                .change;
        // All 250 lines are counted but only ListedLines are listed; since every line is dropped,
        // the last one listed is line ListedLines.
        QCOMPARE(change.droppedLineCount, 250);
        QCOMPARE(change.droppedLines.size(), HtaccessChange::ListedLines);
        QCOMPARE(change.droppedLines.last().number, HtaccessChange::ListedLines);
    }

    // What Apache could not follow is refused: the old file stays as it was
    // and nothing else is written, also when the reason shows only after the
    // first pieces were written.
    void refusal_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("onDisk");  // the file that is there instead, if any
        QTest::addColumn<QString>("reason");

        const QByteArray old = "Options -Indexes\nErrorDocument 404 /alt.htm";
        const QString page = "/fehler/404.htm";
        // In these rows the page is missing or is not a plain file, and the reason says it is not
        // present.
        QTest::newRow("page removed") << old << page << QString() << "ist nicht vorhanden";
        QTest::newRow("page renamed") << old << page << "/fehler/404.html"
                                      << "ist nicht vorhanden";
        // Creating a file under 404.htm makes 404.htm a folder.
        QTest::newRow("a folder of the page's name") << old << page << "/fehler/404.htm/index.htm"
                                                     << "ist nicht vorhanden";
        // The page exists, so only the directive's length refuses it; the reason gives that length
        // in bytes.
        QTest::newRow("line one byte too long")
            << old << PagePathOfLength(MaxDirectiveLength + 1)
            << PagePathOfLength(MaxDirectiveLength + 1) << "wäre 8191 Bytes lang";
        QTest::newRow("UTF-16, little-endian") << Utf16Text(u"DirectoryIndex start.htm\r\n", false)
                                               << page << page << "in UTF-16 geschrieben";
        QTest::newRow("UTF-16, big-endian") << Utf16Text(u"DirectoryIndex start.htm\r\n", true)
                                            << page << page << "in UTF-16 geschrieben";
        // UTF-32 little-endian starts with the same FF FE as UTF-16, so the bytes after the mark
        // decide which reason is given.
        QTest::newRow("UTF-32, little-endian")
            << Bytes("\xFF\xFE\0\0D\0\0\0") << page << page << "in UTF-32 geschrieben";
        QTest::newRow("UTF-32, big-endian")
            << Bytes("\0\0\xFE\xFF\0\0\0D") << page << page << "in UTF-32 geschrieben";
        // With no LF, CR alone ends the lines and the file is refused.
        QTest::newRow("lines ended by CR alone")
            << QByteArray("DirectoryIndex start.htm\rErrorDocument 404 /alt.htm\r") << page << page
            << "„LF“ oder „CR LF“";
        // 40000 lines of 17 bytes make 680000 bytes without an LF, so the refusal arises deep into
        // the file.
        QTest::newRow("lines ended by CR alone, found late")
            << QByteArray("Options -Indexes\r").repeated(40000) + "x" << page << page
            << "mit CR allein";
        // A last line of 8192 bytes with no break is readable now, but no break can follow it
        // without passing 8192. The reason gives the line number and quotes the line's first 40
        // characters.
        QTest::newRow("last line that no break leaves readable")
            << "x\n\n" + LineOfLength(8192) << page << page
            << "Zeile 3, sie beginnt mit „" + QString::fromLatin1(LineOfLength(8192).left(40))
                + "“";
        QTest::newRow("last line that no break leaves readable, found late")
            << QByteArray("Options -Indexes\r\n").repeated(40000) + LineOfLength(8192) << page
            << page << "Zeile 40001,";
        // The control characters at the start of the quoted line appear as U+FFFD.
        QTest::newRow("controls in the quoted start") << "\t\x01"
                + LineOfLength(8190) << page << page << "beginnt mit „\uFFFD\uFFFDDirectoryIndex";
    }

    void refusal()
    {
        QFETCH(QByteArray, old);
        QFETCH(QString, page);
        QFETCH(QString, onDisk);
        QFETCH(QString, reason);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        // An empty onDisk creates nothing, so the page is missing.
        if (!onDisk.isEmpty())
            QVERIFY(PutFile(root.path() + onDisk, "Fehlerseite"));
        const QString path = root.filePath(".htaccess");
        QVERIFY(PutFile(path, old));

        const QUASTSAMMLUNG::Refusal error = ExpectError<QUASTSAMMLUNG::Refusal>(
            [&] { WriteHtaccess(root.path() + '/', page, PathConvention::Posix()); });
        QCOMPARE(error.Path(), path);
        QVERIFY2(error.Description().contains(QDir::toNativeSeparators(path)),
                 qPrintable(error.Description()));
        QVERIFY2(error.Description().contains(reason), qPrintable(error.Description()));
        // The old file must still hold exactly its old bytes and nothing may lie beside it, even
        // when the refusal came after output was written.
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(QDir(root.path()).entryList({".htaccess*"}, QDir::Files | QDir::Hidden),
                 QStringList{".htaccess"});
    }

#ifdef Q_OS_UNIX
    // A Latin-1 name on a UTF-8 system reaches the program with U+FFFD for
    // the byte, and that name leads to no file.
    void pageNameNotUtf8Refused()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The name is built from raw bytes that are not valid UTF-8.
        const QByteArray latin1Name = QFile::encodeName(root.path()) + "/Gr\xF6\xDF" "e.htm";
        // POSIX open takes the bytes as they are, where a QString path would be encoded first.
        const int fd = ::open(latin1Name.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // decodeName yields the name the program would receive, which holds a replacement
        // character.
        const QString page = '/' + QFileInfo(QFile::decodeName(latin1Name)).fileName();
        QVERIFY(page.contains(QChar::ReplacementCharacter));

        const QUASTSAMMLUNG::Refusal error = ExpectError<QUASTSAMMLUNG::Refusal>(
            [&] { WriteHtaccess(root.path() + '/', page, PathConvention::Posix()); });
        // Recorded before the unlink, so the file is removed even if a check below fails and ends
        // the slot early.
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
        // The .htaccess is a link to a file in another temporary folder.
        QVERIFY(QFile::link(foreign, root.filePath(".htaccess")));

        const QUASTSAMMLUNG::Refusal error = ExpectError<QUASTSAMMLUNG::Refusal>(
            [&] { WriteHtaccess(root.path() + '/', "/404.htm", PathConvention::Posix()); });
        QVERIFY2(error.Description().contains("außerhalb"), qPrintable(error.Description()));
        // The file outside keeps its bytes, and the link still points at it rather than being
        // replaced by a regular file.
        QCOMPARE(ReadBytes(foreign), foreignBytes);
        QCOMPARE(QFileInfo(root.filePath(".htaccess")).symLinkTarget(), foreign);
    }
#endif

#ifdef Q_OS_LINUX
    // The link is judged before a byte is read: a huge file outside the web
    // root is refused without a piece of it being read.
    void largeFileOutsideNotRead()
    {
        QTemporaryDir outside;
        QTemporaryDir root;
        QVERIFY(outside.isValid() && root.isValid());
        const QString large = outside.filePath("gross");
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize sets the file to 4 << 30 bytes, 4 GiB, without writing its contents.
        QVERIFY(file.resize(qint64{4} << 30));
        file.close();
        QVERIFY(PutFile(root.filePath("404.htm"), "Fehlerseite"));
        QVERIFY(QFile::link(large, root.filePath(".htaccess")));

        // rchar is read before and after the call; reading /proc/self/io adds to it as well, which
        // is why the bound below is one piece and not zero.
        const qint64 before = BytesReadByThisProcess();
        QVERIFY(before > 0);
        const QUASTSAMMLUNG::Refusal error = ExpectError<QUASTSAMMLUNG::Refusal>(
            [&] { WriteHtaccess(root.path() + '/', "/404.htm", PathConvention::Posix()); });
        const qint64 read = BytesReadByThisProcess() - before;
        QVERIFY2(error.Description().contains("außerhalb"), qPrintable(error.Description()));
        // Fewer bytes than one input piece means the target's contents were not read.
        QVERIFY2(read < HtaccessPieceSize, qPrintable(QString::number(read)));
    }
#endif

#ifdef HTACCESS_LOW_MEMORY
    // Memory that runs out, with the address space limited step by step:
    // before the first piece, while lines are dropped after the first
    // pieces were written, or not at all. Each time the user reads why in
    // German, the old file stays and nothing is left beside it, until there
    // is enough and the rewrite succeeds.
    void memoryRunningOut()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(PutFile(root.filePath("404.htm"), "Fehlerseite"));
        const QString path = root.filePath(".htaccess");
        // More than one output piece, then old directives whose bytes the
        // change keeps.
        const QByteArray old = QByteArray("Options -Indexes\n").repeated(20000)
            + ("ErrorDocument 404 /" + QByteArray(8000, 'a') + "\n").repeated(100);
        QVERIFY(PutFile(path, old));
        // The expected bytes come from the in-process rewrite, with no limit in force.
        const std::optional<QByteArray> rewritten =
            RewriteWhole(old, "ErrorDocument 404 /404.htm").bytes;
        QVERIFY(rewritten);

        int ranOut = 0;
        bool succeeded = false;
        // The margin grows in 128 KiB steps up to 4 MiB, at most 33 runs, and stops at the first
        // success.
        for (int kib = 0; kib <= 4096 && !succeeded; kib += 128) {
            QProcess rewrite;
            rewrite.start(HTACCESS_LOW_MEMORY,
                          {root.path() + '/', "/404.htm", QString::number(kib)});
            // Each run is a separate process, so its address-space limit leaves this test process
            // alone.
            QVERIFY(rewrite.waitForFinished());
            const QString message = QString::fromUtf8(rewrite.readAllStandardOutput());
            // An abnormal exit, such as an escaping exception, fails at once and shows the
            // helper's error output.
            QVERIFY2(
                rewrite.exitStatus() == QProcess::NormalExit,
                qPrintable(QString("%1 KiB: %2").arg(kib).arg(rewrite.readAllStandardError())));
            succeeded = rewrite.exitCode() == 0;
            if (!succeeded) {
                ++ranOut;
                // A failed run must be the error exit, with the out-of-memory description naming
                // the file, and the old file must be untouched.
                QCOMPARE(rewrite.exitCode(), 1);
                QVERIFY2(message.startsWith("Die Datei „" + path
                                            + "“ konnte nicht geschrieben werden: Nicht "
                                              "genügend Arbeitsspeicher"),
                         qPrintable(message));
                QCOMPARE(ReadBytes(path), old);
            }
            // Checked after every run, success included: no temporary file may remain beside
            // .htaccess.
            QCOMPARE(QDir(root.path()).entryList({".htaccess*"}, QDir::Files | QDir::Hidden),
                     QStringList{".htaccess"});
        }
        // Both outcomes must occur, or the steps never reached the stages they are meant to test.
        QVERIFY(ranOut > 0);
        QVERIFY(succeeded);
        QVERIFY(ReadBytes(path) == *rewritten);
    }
#endif

    // A text cut into two pieces at a place where the rewrite must carry
    // something over gives the same bytes as the whole text.
    void pieceBoundary_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qsizetype>("cut");

        // One text with a byte-order mark, a CR LF continuation, an old directive, and a comment
        // whose backslash continues into a 403 directive.
        const QByteArray text =
            "\xEF\xBB\xBF"
            "DirectoryIndex a.htm \\\r\n  start.htm\r\n"
            "ErrorDocument 404 /alt.htm\n# Ende \\\n"
            "ErrorDocument 403 /x.htm";
        // at finds the first occurrence of the marker and places the cut offset bytes after its
        // start.
        const auto at = [&](const char* marker, qsizetype offset) {
            return text.indexOf(marker) + offset;
        };
        QTest::newRow("inside the byte-order mark") << text << qsizetype(2);
        QTest::newRow("right after the byte-order mark") << text << qsizetype(3);
        // Whether a backslash continues is known only from the bytes after it; cuts after the
        // backslash, after the CR and after the LF each test what is carried over.
        QTest::newRow("between backslash and CR") << text << at("\\\r\n", 1);
        QTest::newRow("between CR and LF") << text << at("\\\r\n", 2);
        QTest::newRow("right after a continuing LF") << text << at("\\\r\n", 3);
        QTest::newRow("inside the command word") << text << at("ErrorDocument 404", 5);
        // The cut falls after the 4 of the first 404, which is in the old directive.
        QTest::newRow("inside the status") << text << at("404", 1);
        QTest::newRow("right before an LF") << text << at("/alt.htm\n", 8);
        QTest::newRow("right after an LF") << text << at("/alt.htm\n", 9);
        QTest::newRow("between backslash and LF") << text << at("Ende \\\n", 6);
        QTest::newRow("before the last byte") << text << text.size() - 1;
        // Lines ended by CR alone: the text is refused whether it is cut or not.
        const QByteArray macLines = "DirectoryIndex a.htm\rstart.htm\r";
        QTest::newRow("right after a CR that ends a Mac line")
            << macLines << macLines.indexOf('\r') + 1;
        // The text ends in an 8192-byte line without a break, so it is refused; the first of these
        // rows cuts inside the 8191-byte line that keeps its LF.
        const QByteArray lines = "x\n" + LineOfLength(8191) + "\n" + LineOfLength(8192);
        QTest::newRow("inside a line that keeps its LF") << lines << qsizetype(5000);
        QTest::newRow("inside a last line that is refused") << lines << lines.size() - 2;
        // A line of 3 * 8192 bytes, cut 2 * 8192 bytes into it.
        QTest::newRow("where a long line grows too long to hold")
            << "x\r\n" + QByteArray(3 * 8192, 'z') + "\r\nErrorDocument 404 /alt.htm"
            << qsizetype(3 + 2 * 8192);
    }

    void pieceBoundary()
    {
        QFETCH(QByteArray, text);
        QFETCH(qsizetype, cut);

        const QByteArray directive = "ErrorDocument 404 /neu.htm";
        const Rewritten whole = RewriteWhole(text, directive);
        // The first piece is cut bytes long and the second holds the rest, since the last size
        // repeats.
        const Rewritten cutOnce = RewriteInPieces(text, directive, {cut, text.size()});
        // Shown gives a readable failure message first; the full comparison follows because Shown
        // stops at 300 bytes.
        QCOMPARE(Shown(cutOnce.bytes), Shown(whole.bytes));
        QVERIFY(cutOnce.bytes == whole.bytes);
        QCOMPARE(cutOnce.change.droppedLines, whole.change.droppedLines);
        QCOMPARE(cutOnce.change.bareLfLines, whole.change.bareLfLines);
        QCOMPARE(cutOnce.change.byteOrderMarkDropped, whole.change.byteOrderMarkDropped);
    }

    // The real file, read in pieces, with the bytes that matter on the
    // boundary of the first two: the file written is the whole-text
    // rewrite, and so is what the change tells.
    void pieceBoundaryInTheFile_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<qsizetype>("second");  // the tail's first byte in the second piece

        const auto row = [](const char* name, const QByteArray& tail, qsizetype second) {
            QTest::newRow(name) << tail << second;
        };
        // Offsets count within tail: "Options -Indexes" is 16 bytes, so 17 is just after its LF,
        // and with CR LF it falls between CR and LF.
        row("right after an LF", "Options -Indexes\nx\n", 17);
        row("between CR and LF", "Options -Indexes\r\nx\n", 17);
        // Offset 22 is the LF after the backslash; with CR LF it is the CR.
        row("between backslash and LF", "DirectoryIndex a.htm \\\nstart.htm\n", 22);
        row("between backslash and CR", "DirectoryIndex a.htm \\\r\nstart.htm\r\n", 22);
        // Offset 5 falls inside the command word.
        row("inside an old directive", "ErrorDocument 404 /alt.htm\nx\n", 5);
        // Offset 21 is the first byte of the continuation line.
        row("inside a continued old directive", "ErrorDocument 404 \\\r\n  /alt.htm\r\nx\n", 21);
        row("inside a line that keeps its LF", LineOfLength(8191) + "\nx\n", 4000);
        row("inside a line too long to hold",
            QByteArray(20000, 'z') + "\nErrorDocument 404 /alt.htm\n", 10000);
    }

    void pieceBoundaryInTheFile()
    {
        QFETCH(QByteArray, tail);
        QFETCH(qsizetype, second);

        // Lines of 64 bytes up to the boundary, the first one shorter.
        const qsizetype filler = HtaccessPieceSize - second;
        const QByteArray line = "# " + QByteArray(61, '-') + "\n";
        // A filler of 200 gives 200 % 64 = 8: seven blanks and an LF, then three 64-byte comment
        // lines.
        const qsizetype shortLine = filler % line.size();
        QByteArray old = shortLine > 0 ? QByteArray(shortLine - 1, ' ') + '\n' : QByteArray();
        old += line.repeated(filler / line.size()) + tail;
        // This also shows that the tail appears nowhere earlier in the file.
        QCOMPARE(old.indexOf(tail), filler);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(PutFile(root.filePath("404.htm"), "Fehlerseite"));
        const QString path = root.filePath(".htaccess");
        QVERIFY(PutFile(path, old));

        const HtaccessChange change =
            WriteHtaccess(root.path() + '/', "/404.htm", PathConvention::Posix());

        // The file written and the change must both match the whole-text rewrite of the same
        // bytes.
        const Rewritten whole = RewriteWhole(old, "ErrorDocument 404 /404.htm");
        QVERIFY(whole.bytes);
        const QByteArray written = ReadBytes(path);
        // The failure message starts 10 bytes before the boundary, where a difference would arise.
        QVERIFY2(written == whole.bytes,
                 qPrintable(Shown(written.mid(filler - 10))
                            + " != " + Shown(whole.bytes->mid(filler - 10))));
        QCOMPARE(change.droppedLines, whole.change.droppedLines);
        QCOMPARE(change.bareLfLines, whole.change.bareLfLines);
    }

    // Many random texts, short ones and a few larger than an output chunk,
    // against the rules, whole and in small pieces.
    void matchesTheRulesOnRandomText()
    {
        // The fixed seed makes every run draw the same texts, so a failing round can be repeated.
        QRandomGenerator random(404);
        const QByteArray directive = "ErrorDocument 404 /neu.htm";
        for (int round = 0; round < 4000; ++round) {
            // The last 10 rounds build texts of 60000 to 119999 pieces, fed up to 3000 bytes at a
            // time; the others use up to 39 pieces, fed up to 8 bytes at a time.
            const int pieces = round < 3990 ? random.bounded(40) : 60000 + random.bounded(60000);
            const QByteArray oldText = RandomHtaccessText(random, pieces);
            const std::optional<QByteArray> expected = RewriteByTheRules(oldText, directive);
            const qsizetype largest = round < 3990 ? 8 : 3000;
            const QList<qsizetype> sizes = {1 + random.bounded(largest),
                                            1 + random.bounded(largest),
                                            1 + random.bounded(largest)};
            // Both forms must equal the model, in bytes or in refusal; only the bytes are compared
            // here, not the change.
            for (const Rewritten& written :
                 {RewriteWhole(oldText, directive), RewriteInPieces(oldText, directive, sizes)}) {
                if (written.bytes != expected)
                    QFAIL(qPrintable("round " + QString::number(round) + ", old text: "
                                     + QString::fromLatin1(oldText.left(300).toPercentEncoding())
                                     + "\nwritten: " + Shown(written.bytes)
                                     + "\nexpected: " + Shown(expected)));
            }
        }
    }

    void failureReachesCaller()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(PutFile(root.filePath("404.htm"), "Fehlerseite"));
        const QString path = root.filePath(".htaccess");
        // A folder named .htaccess makes the write fail.
        QVERIFY(QDir(root.path()).mkdir(".htaccess"));

        const QUASTSAMMLUNG::Refusal error = ExpectError<QUASTSAMMLUNG::Refusal>(
            [&] { WriteHtaccess(root.path() + '/', "/404.htm", PathConvention::Posix()); });
#ifdef Q_OS_WIN
        QCOMPARE(error.Number(), 5);  // ERROR_ACCESS_DENIED
#else
        // The system error number travels in the Refusal, along with the path and a description
        // that names it.
        QCOMPARE(error.Number(), EISDIR);
#endif
        QCOMPARE(error.Path(), path);
        QVERIFY2(error.Description().contains(QDir::toNativeSeparators(path)),
                 qPrintable(error.Description()));
    }
};

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code of this
// class.
QTEST_GUILESS_MAIN(HtaccessRewriterTest)
#include "tst_HtaccessRewriter.moc"
