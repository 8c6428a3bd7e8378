#include "core/HtaccessRewrite.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// A logical line is rewritten while its bytes, breaks included, are no more
// than this: Apache's line, and as much again for the breaks of continued
// lines. A line Apache reads is practically never longer; a longer one goes
// on unchanged, so that no more than this is ever held.
constexpr qsizetype HoldLimit = 2 * ApacheLineLimit;

// How much of a line a refusal quotes.
constexpr qsizetype QuotedBytes = 40;

// Apache's blanks between words (isspace in the C locale, LF aside, which
// never stands inside a line). A no-break space is none.
bool IsBlank(char c)
{
    constexpr quint64 blanks = quint64{1} << ' ' | quint64{1} << '\t' | quint64{1} << '\v'
        | quint64{1} << '\f' | quint64{1} << '\r';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && (blanks >> byte & 1) != 0;
}

// The first bytes of a line that may set a 404 page: blanks, the command's
// first letter or quote, the comment sign, and a backslash, which may join
// an empty first line to the next. Most lines are kept at a glance.
constexpr std::array<bool, 256> MayStart404 = [] {
    std::array<bool, 256> table{};
    for (const char c : {' ', '\t', '\v', '\f', '\r', 'E', 'e', '"', '\'', '#', '\\'})
        table[static_cast<unsigned char>(c)] = true;
    return table;
}();

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view lowerPrefix)
{
    return text.size() >= lowerPrefix.size()
        && std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(),
                      [](char lower, char c) { return lower == AsciiLower(c); });
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view lowerNeedle)
{
    for (std::size_t start = 0; start + lowerNeedle.size() <= text.size(); ++start) {
        if (StartsWithIgnoringAsciiCase(text.substr(start), lowerNeedle))
            return true;
    }
    return false;
}

// " 404 " somewhere in the text, found by its digit, which few comments
// hold, rather than by the blank, which most do.
bool ContainsSpaced404(std::string_view text)
{
    constexpr std::string_view rest = "404 ";
    for (std::size_t four = text.find('4', 1); four != std::string_view::npos;
         four = text.find('4', four + 1)) {
        if (text[four - 1] == ' ' && text.substr(four, rest.size()) == rest)
            return true;
    }
    return false;
}

// Declared inline, so that it is: it runs on many lines.
inline std::string_view SkipBlanks(std::string_view text)
{
    std::size_t blanks = 0;
    while (blanks < text.size() && IsBlank(text[blanks]))
        ++blanks;
    return text.substr(blanks);
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

quint64 EightBytes(const char* at)
{
    quint64 bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// The command word ErrorDocument, in any case, at the start of the text.
// Its letters are compared eight at a time: setting bit 0x20 turns an
// upper-case letter into its lower case, and turns no byte but the two
// cases of a letter into that lower-case letter.
constexpr std::size_t CommandLength = 13;
bool StartsWithCommand(std::string_view text)
{
    constexpr quint64 lowerCase = 0x2020202020202020;
    return text.size() >= CommandLength
        && (EightBytes(text.data()) | lowerCase) == EightBytes("errordoc")
        && (EightBytes(text.data() + CommandLength - 8) | lowerCase) == EightBytes("document");
}

// What follows the command word ErrorDocument, in any case, or nothing when
// the line's first word is another. Apache takes a quoted word up to its
// closing quote, and the next word may follow that quote directly.
std::optional<std::string_view> AfterErrorDocument(std::string_view text)
{
    if (!text.empty() && IsQuote(text.front())) {
        const std::string_view inside = text.substr(1);
        if (!StartsWithCommand(inside) || inside.size() <= CommandLength
            || inside[CommandLength] != text.front())
            return std::nullopt;
        return inside.substr(CommandLength + 1);
    }
    if (!StartsWithCommand(text) || text.size() <= CommandLength || !IsBlank(text[CommandLength]))
        return std::nullopt;
    return text.substr(CommandLength);
}

// C's atoi on a system with 64-bit long, as Apache takes the status code:
// blanks, a sign and digits, read as a long and cut to int, so that
// 4294967700 too is 404; the rest of the word does not count. A value
// beyond long makes it saturate, which never gives 404.
bool AtoiReads404(std::string_view text)
{
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr quint64 longMax = std::numeric_limits<qint64>::max();
    quint64 magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        const auto digit = static_cast<quint64>(c - '0');
        if (magnitude >= longMax / 10 && (magnitude > longMax / 10 || digit > longMax % 10))
            return false;
        magnitude = magnitude * 10 + digit;
    }
    const quint64 value = negative ? 0 - magnitude : magnitude;
    return static_cast<quint32>(value) == 404;
}

const char* Find(const char* from, const char* end, char c)
{
    if (from == end)
        return end;
    const void* const hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
}

// The end of a physical line's bytes before the LF at lf: one CR right
// before it belongs to the break.
const char* ContentEnd(const char* begin, const char* lf)
{
    return lf != begin && lf[-1] == '\r' ? lf - 1 : lf;
}

bool Continues(const char* begin, const char* contentEnd)
{
    return contentEnd != begin && contentEnd[-1] == '\\';
}

// A line's first bytes as the user may read them in a message: the program
// writes UTF-8, and control bytes show as replacement characters.
QString QuotedStart(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes.first(std::min(bytes.size(), QuotedBytes)));
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return text;
}

[[noreturn]] void RefuseEncoding(const QString& name)
{
    throw HtaccessRefusal(EILSEQ,
                          QStringLiteral("Sie ist in %1 geschrieben (sie beginnt mit dessen "
                                         "Byte-Reihenfolge-Markierung), und diese Kodierung kann "
                                         "Apache nicht lesen. Bitte die Datei in einem Editor als "
                                         "UTF-8 ohne BOM speichern und noch einmal starten.")
                              .arg(name));
}

}  // namespace

bool IsOld404Directive(QByteArrayView line)
{
    const std::string_view text =
        SkipBlanks(std::string_view(line.data(), static_cast<std::size_t>(line.size())));
    if (text.empty())
        return false;
    if (text.front() == '#')
        return ContainsSpaced404(text) && ContainsIgnoringAsciiCase(text, "errordocument ");
    std::optional<std::string_view> argument = AfterErrorDocument(text);
    if (!argument)
        return false;
    *argument = SkipBlanks(*argument);
    if (!argument->empty() && IsQuote(argument->front()))
        argument->remove_prefix(1);
    return AtoiReads404(*argument);
}

HtaccessRefusal::HtaccessRefusal(int number, const QString& reason)
    : std::runtime_error(reason.toStdString()),
      number_(number),
      reason_(reason)
{
}

void HtaccessRewrite::Tally::Add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    physical += bytes.size();
    beforeLast = bytes.size() > 1 ? bytes[bytes.size() - 2] : last;
    last = bytes.back();
}

bool HtaccessRewrite::Tally::EndPhysicalLine()
{
    const bool cr = physical > 0 && last == '\r';
    const qint64 content = physical - (cr ? 1 : 0);
    const char contentLast = cr ? beforeLast : last;
    const bool continues = content > 0 && contentLast == '\\';
    joined += content - (continues ? 1 : 0);
    lastBreak = cr ? 2 : 1;
    allCrLf = allCrLf && cr;
    physical = 0;
    last = beforeLast = 0;
    return continues;
}

qint64 HtaccessRewrite::Tally::OldLength(bool atEnd) const
{
    // At the end, an unfinished physical line has no break, and a backslash
    // at its end joins nothing.
    return atEnd ? joined + physical : joined + lastBreak;
}

qint64 HtaccessRewrite::Tally::WrittenJoined(bool atEnd) const
{
    return atEnd ? joined + physical - (EndsInBackslash() ? 1 : 0) : joined;
}

HtaccessRewrite::HtaccessRewrite(QByteArray directive, QUASTSAMMLUNG::ByteSink sink)
    : output_(std::move(sink)),
      directive_(std::move(directive))
{
}

void HtaccessRewrite::Feed(QByteArrayView piece)
{
    if (!started_) {
        // The longest byte-order mark has four bytes.
        const qsizetype wanted = std::min(4 - head_.size(), piece.size());
        head_ += piece.first(wanted);
        piece = piece.sliced(wanted);
        if (head_.size() < 4)
            return;
        Start();
    }
    Consume(piece);
}

void HtaccessRewrite::Start()
{
    started_ = true;
    const QByteArrayView head(head_);
    // Compared with their lengths: a literal's view would end at its first NUL.
    if (head.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4))
        || head.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        RefuseEncoding(QStringLiteral("UTF-32"));
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        RefuseEncoding(QStringLiteral("UTF-16"));
    change_.byteOrderMarkDropped = head.startsWith("\xEF\xBB\xBF");
    Consume(head.sliced(change_.byteOrderMarkDropped ? 3 : 0));
}

void HtaccessRewrite::Consume(QByteArrayView bytes)
{
    const char* from = bytes.data();
    const char* const end = from + bytes.size();
    if (from == end)
        return;
    if (!lfSeen_)
        WatchForOldMacLines(from, end);
    if (tally_.open)
        from = Hold(from, end);
    // Kept lines that already stand as they are to be written go on as one run.
    const char* run = from;
    while (from != end) {
        const char* const lf = Find(from, end, '\n');
        if (lf == end)
            break;
        const char* const contentEnd = ContentEnd(from, lf);
        if (contentEnd - from > ApacheLineLimit - 2 || Continues(from, contentEnd)) {
            if (const char* const next = RewriteInPlace(from, lf, end, run)) {
                from = next;
                continue;
            }
            output_.Append(QByteArrayView(run, from));
            from = Hold(from, end);
            run = from;
            continue;
        }
        ++lfCount_;
        if (contentEnd != from && MayStart404[static_cast<unsigned char>(*from)]
            && IsOld404Directive(QByteArrayView(from, contentEnd))) {
            output_.Append(QByteArrayView(run, from));
            Drop(lfCount_, QByteArrayView(from, contentEnd));
            run = lf + 1;
        } else if (contentEnd == lf) {
            output_.Append(QByteArrayView(run, lf));
            output_.AppendCrLf();
            run = lf + 1;
        }
        from = lf + 1;
    }
    output_.Append(QByteArrayView(run, from));
    if (from != end)
        Hold(from, end);
}

// Apache reads a file without LF as one line. When some CR in it ends a
// line for an editor, the file is in the old Mac format; a CR at the very
// end separates nothing.
void HtaccessRewrite::WatchForOldMacLines(const char* from, const char* end)
{
    const char* const lf = Find(from, end, '\n');
    lfSeen_ = lf != end;
    if (lineEndedByCr_)
        return;
    if (crAtEnd_ && from != lf && *from != '\r')
        lineEndedByCr_ = true;
    crAtEnd_ = false;
    for (const char* cr = Find(from, lf, '\r'); cr != lf && !lineEndedByCr_;
         cr = Find(cr + 1, lf, '\r')) {
        if (cr + 1 == lf)
            crAtEnd_ = true;
        else if (cr[1] != '\r')
            lineEndedByCr_ = true;
    }
}

// Holds the logical line that begins or goes on at from, or passes it on
// when it grows too long. Returns where the next line begins, or end when
// the line goes on in the next piece.
const char* HtaccessRewrite::Hold(const char* from, const char* end)
{
    while (from != end) {
        if (!tally_.open) {
            tally_.open = true;
            tally_.firstLine = lfCount_ + 1;
        }
        const char* const lf = Find(from, end, '\n');
        tally_.Add(QByteArrayView(from, lf));
        if (lf == end) {
            Take(from, end);
            return end;
        }
        Take(from, lf + 1);
        ++lfCount_;
        from = lf + 1;
        if (!tally_.EndPhysicalLine()) {
            EndLine(false);
            return from;
        }
    }
    return from;
}

void HtaccessRewrite::Take(const char* from, const char* end)
{
    if (!passing_) {
        if (end - from <= HoldLimit - held_.size()) {
            held_.append(from, end - from);
            return;
        }
        passing_ = true;
        passingStart_ = held_.left(QuotedBytes);
        passingStart_ += QByteArrayView(from, end).first(
            std::min<qsizetype>(end - from, QuotedBytes - passingStart_.size()));
        output_.Append(held_);
        held_.resize(0);
    }
    output_.Append(QByteArrayView(from, end));
}

void HtaccessRewrite::EndLine(bool atEnd)
{
    if (passing_) {
        EndUnchangedLine(atEnd, passingStart_);
        passing_ = false;
    } else {
        RewriteHeldLine(atEnd);
        held_.resize(0);
    }
    tally_ = {};
}

// A logical line of several physical lines, or a long one, that ends in
// this piece is judged where it stands; one that stays as it is joins the
// run. Returns where the next line begins, or nothing when the line goes on
// in the next piece or is too long to hold.
const char* HtaccessRewrite::RewriteInPlace(const char* from, const char* lf, const char* end,
                                            const char*& run)
{
    if (!MayStart404[static_cast<unsigned char>(*from)]) {
        if (const char* const next = KeepShortContinued(from, lf, end, run))
            return next;
    }
    Tally tally;
    tally.open = true;
    tally.firstLine = lfCount_ + 1;
    qint64 lfs = 0;
    const char* next = from;
    for (;;) {
        tally.Add(QByteArrayView(next, lf));
        ++lfs;
        next = lf + 1;
        if (next - from > HoldLimit)
            return nullptr;
        if (!tally.EndPhysicalLine())
            break;
        lf = Find(next, end, '\n');
        if (lf == end)
            return nullptr;
    }
    lfCount_ += lfs;
    tally_ = tally;
    const QByteArrayView raw(from, next);
    const Fate fate = Judge(raw, false);
    if (fate == Fate::Unchanged
        || (fate == Fate::Kept && tally_.allCrLf && tally_.joined + 2 <= ApacheLineLimit)) {
        tally_ = {};
        return next;
    }
    output_.Append(QByteArrayView(run, from));
    run = next;
    if (fate == Fate::Dropped)
        Drop(tally_.firstLine, WithoutBreak(raw));
    else
        WriteKept(raw, false);
    tally_ = {};
    return next;
}

// A continued line that cannot set a 404 page, and whose bytes with all
// their breaks are few enough that Apache reads it with CR LF after every
// part, is kept as its physical lines would be one by one. Returns where
// the next line begins, or nothing when the line is longer or goes on in
// the next piece.
const char* HtaccessRewrite::KeepShortContinued(const char* from, const char* lf, const char* end,
                                                const char*& run)
{
    qint64 lfs = 0;
    bool allCrLf = true;
    for (const char* start = from;;) {
        const char* const contentEnd = ContentEnd(start, lf);
        allCrLf = allCrLf && contentEnd != lf;
        ++lfs;
        if (lf + 1 - from > ApacheLineLimit - 2)
            return nullptr;
        if (!Continues(start, contentEnd))
            break;
        start = lf + 1;
        lf = Find(start, end, '\n');
        if (lf == end)
            return nullptr;
    }
    const char* const next = lf + 1;
    lfCount_ += lfs;
    if (allCrLf)
        return next;
    for (const char* start = from; start != next; start = lf + 1) {
        lf = Find(start, next, '\n');
        if (ContentEnd(start, lf) == lf) {
            output_.Append(QByteArrayView(run, lf));
            output_.AppendCrLf();
            run = lf + 1;
        }
    }
    return next;
}

void HtaccessRewrite::RewriteHeldLine(bool atEnd)
{
    const QByteArrayView raw(held_);
    switch (Judge(raw, atEnd)) {
    case Fate::Unchanged:
        output_.Append(raw);
        EndUnchangedLine(atEnd, raw);
        break;
    case Fate::Dropped: Drop(tally_.firstLine, WithoutBreak(raw)); break;
    case Fate::Kept: WriteKept(raw, atEnd); break;
    }
}

// A line Apache cannot read stays unchanged; of the others, the 404
// directives go.
HtaccessRewrite::Fate HtaccessRewrite::Judge(QByteArrayView raw, bool atEnd)
{
    if (tally_.OldLength(atEnd) > ApacheLineLimit)
        return Fate::Unchanged;
    if (MayStart404[static_cast<unsigned char>(raw.front())] && IsOld404Directive(Joined(raw)))
        return Fate::Dropped;
    return Fate::Kept;
}

// Each physical line of a kept logical line, with CR LF after all but the
// last, which gets the break that leaves it readable.
void HtaccessRewrite::WriteKept(QByteArrayView raw, bool atEnd)
{
    const char* const end = raw.data() + raw.size();
    for (const char* from = raw.data(); from != end;) {
        const char* const lf = Find(from, end, '\n');
        if (lf == end) {
            output_.Append(QByteArrayView(from, end));
            break;
        }
        output_.Append(QByteArrayView(from, ContentEnd(from, lf)));
        from = lf + 1;
        if (from != end)
            output_.AppendCrLf();
    }
    // At the end of the text, a line that ends in a backslash, or whose last
    // break continued it, is followed by an empty line.
    if (atEnd && (tally_.EndsInBackslash() || tally_.physical == 0))
        output_.AppendCrLf();
    WriteFinalBreak(tally_.WrittenJoined(atEnd), raw);
}

// A line that went on unchanged, since it was too long to hold or Apache
// cannot read it, needs a break only at the end of the text.
void HtaccessRewrite::EndUnchangedLine(bool atEnd, QByteArrayView start)
{
    if (!atEnd)
        return;
    if (tally_.EndsInBackslash())
        output_.AppendCrLf();
    if (tally_.OldLength(true) <= ApacheLineLimit)
        WriteFinalBreak(tally_.WrittenJoined(true), start);
    else
        output_.AppendCrLf();
}

// The logical line as Apache reads it: each backslash that continues a line
// and the break after it taken out.
QByteArrayView HtaccessRewrite::Joined(QByteArrayView raw)
{
    joined_.resize(0);
    const char* const end = raw.data() + raw.size();
    for (const char* from = raw.data(); from != end;) {
        const char* const lf = Find(from, end, '\n');
        if (lf == end) {
            joined_.append(from, end - from);
            break;
        }
        const char* const contentEnd = ContentEnd(from, lf);
        joined_.append(from, contentEnd - from - (Continues(from, contentEnd) ? 1 : 0));
        from = lf + 1;
    }
    return joined_;
}

// The break that ends a kept line Apache can read: CR LF where the line
// stays readable with it, else a bare LF; a last line so long that even LF
// would make it unreadable is refused.
void HtaccessRewrite::WriteFinalBreak(qint64 writtenJoined, QByteArrayView start)
{
    if (writtenJoined + 2 <= ApacheLineLimit) {
        output_.AppendCrLf();
        return;
    }
    if (writtenJoined + 1 > ApacheLineLimit)
        throw HtaccessRefusal(
            EOVERFLOW,
            QStringLiteral(
                "Ihre letzte Zeile (Zeile %1, sie beginnt mit „%2“) ist %3 Bytes lang, so "
                "lang, wie Apache eine Zeile höchstens liest. Vor der neuen Zeile braucht "
                "sie einen Zeilenumbruch, und mit ihm könnte Apache sie nicht mehr lesen "
                "und antwortete für die ganze Website mit Fehler 500. Bitte diese Zeile "
                "kürzen und noch einmal starten.")
                .arg(QString::number(tally_.firstLine), QuotedStart(start),
                     QString::number(writtenJoined)));
    output_.Append("\n");
    ++change_.bareLfLineCount;
    if (change_.bareLfLines.size() < HtaccessChange::ListedLines)
        change_.bareLfLines.append(tally_.firstLine);
}

QByteArrayView HtaccessRewrite::WithoutBreak(QByteArrayView raw)
{
    if (raw.endsWith('\n'))
        raw.chop(raw.endsWith("\r\n") ? 2 : 1);
    return raw;
}

void HtaccessRewrite::Drop(qint64 number, QByteArrayView bytes)
{
    ++change_.droppedLineCount;
    if (change_.droppedLines.size() < HtaccessChange::ListedLines)
        change_.droppedLines.append({number, bytes.toByteArray()});
}

HtaccessChange HtaccessRewrite::Finish()
{
    if (!started_)
        Start();
    if (!lfSeen_ && lineEndedByCr_)
        throw HtaccessRefusal(
            EILSEQ,
            QStringLiteral("Ihre Zeilen enden mit CR allein, wie in alten Mac-Dateien. Apache "
                           "erkennt daran kein Zeilenende und liest die ganze Datei als eine "
                           "einzige Zeile, so dass jede Änderung verändern würde, was die Website "
                           "tut. Bitte die Datei in einem Editor mit den Zeilenenden „LF“ oder "
                           "„CR LF“ speichern und noch einmal starten."));
    if (tally_.open)
        EndLine(true);
    output_.Append(directive_);
    output_.AppendCrLf();
    output_.Flush();
    return change_;
}

HtaccessChange RewriteHtaccess(QByteArrayView oldText, QByteArrayView directive,
                               const QUASTSAMMLUNG::ByteSink& sink)
{
    HtaccessRewrite rewrite(directive.toByteArray(), sink);
    rewrite.Feed(oldText);
    return rewrite.Finish();
}
