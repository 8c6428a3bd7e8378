#include "core/HtaccessRewrite.h"

#include "core/ChunkedOutput.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view lowerNeedle)
{
    if (text.size() < lowerNeedle.size())
        return false;
    const std::size_t lastStart = text.size() - lowerNeedle.size();
    for (std::size_t start = 0; start <= lastStart; ++start) {
        std::size_t i = 0;
        while (i < lowerNeedle.size() && AsciiLower(text[start + i]) == lowerNeedle[i])
            ++i;
        if (i == lowerNeedle.size())
            return true;
    }
    return false;
}

// The first c at or after from, else end.
const char* Find(const char* from, const char* end, char c)
{
    if (from == end)
        return end;
    const void* const hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
}

// The next " 404 " at or after from, else end. A '4' is rare in .htaccess
// text, so memchr for it beats a general substring search.
const char* Next404(const char* from, const char* end)
{
    for (const char* four = from; end - four >= 4;) {
        four = Find(four, end - 3, '4');
        if (four == end - 3)
            break;
        if (four > from && four[-1] == ' ' && four[1] == '0' && four[2] == '4' && four[3] == ' ')
            return four - 1;
        ++four;
    }
    return end;
}

// One line of the old text: its bytes without the break, and whether CR LF
// ended it, so that it already stands as it is to be written.
struct Line {
    const char* begin;
    const char* end;
    bool endedByCrLf;

    QByteArrayView Bytes() const { return QByteArrayView(begin, end); }
    bool Continues() const { return end != begin && end[-1] == '\\'; }
};

// Cuts a text into lines. The next CR and the next LF are each looked up
// once and kept until passed, so every byte is searched once per kind.
class LineCutter {
public:
    LineCutter(const char* begin, const char* end)
        : next_(begin), end_(end), nextLf_(Find(begin, end, '\n')), nextCr_(Find(begin, end, '\r'))
    {
    }

    bool AtEnd() const { return next_ == end_; }
    const char* Position() const { return next_; }

    Line Next()
    {
        if (nextLf_ < next_)
            nextLf_ = Find(next_, end_, '\n');
        if (nextCr_ < next_)
            nextCr_ = Find(next_, end_, '\r');
        const char* const lineEnd = std::min(nextLf_, nextCr_);
        const bool crLf = lineEnd != end_ && *lineEnd == '\r' && lineEnd + 1 != end_ && lineEnd[1] == '\n';
        const Line line {next_, lineEnd, crLf};
        next_ = lineEnd == end_ ? end_ : lineEnd + (crLf ? 2 : 1);
        return line;
    }

private:
    const char* next_;
    const char* end_;
    const char* nextLf_;
    const char* nextCr_;
};

// The next logical line: lines up to and including the first that does not
// end in a backslash, or up to the end of the text.
void ReadLogicalLine(LineCutter& cutter, std::vector<Line>& lines)
{
    lines.clear();
    do
        lines.push_back(cutter.Next());
    while (lines.back().Continues() && !cutter.AtEnd());
}

// The logical line as Apache reads it: each continuing backslash removed.
QByteArray Joined(const std::vector<Line>& lines)
{
    QByteArray joined;
    for (const Line& line : lines)
        joined += line.Bytes().chopped(line.Continues() ? 1 : 0);
    return joined;
}

}  // namespace

bool IsOld404Directive(QByteArrayView line)
{
    // " 404 " has no case, so the cheap search runs first.
    const std::string_view text(line.data(), static_cast<std::size_t>(line.size()));
    return text.find(" 404 ") != std::string_view::npos
        && ContainsIgnoringAsciiCase(text, "errordocument ");
}

void RewriteHtaccess(QByteArrayView oldText, QByteArrayView directive,
                     const QUASTSAMMLUNG::ByteSink& sink)
{
    ChunkedOutput output(sink);
    const char* const end = oldText.data() + oldText.size();
    LineCutter cutter(oldText.data(), end);
    std::vector<Line> lines;
    // Only a line that holds the next " 404 " of the text can be a 404
    // directive; a logical line of several lines is joined and tested whole.
    const char* next404 = Next404(oldText.data(), end);
    // Kept lines that already end in CR LF are passed on as one run.
    const char* run = oldText.data();
    bool lastKeptContinues = false;
    while (!cutter.AtEnd()) {
        const char* const start = cutter.Position();
        ReadLogicalLine(cutter, lines);
        if (next404 < start)
            next404 = Next404(start, end);
        const bool dropped = lines.size() == 1
            ? next404 < lines[0].end && IsOld404Directive(lines[0].Bytes())
            : IsOld404Directive(Joined(lines));
        const bool asWritten = std::all_of(lines.begin(), lines.end(),
                                           [](const Line& line) { return line.endedByCrLf; });
        lastKeptContinues = !dropped && lines.back().Continues();
        if (!dropped && asWritten)
            continue;
        output.Append(QByteArrayView(run, start));
        run = cutter.Position();
        if (dropped)
            continue;
        for (const Line& line : lines) {
            output.Append(line.Bytes());
            output.AppendCrLf();
        }
    }
    output.Append(QByteArrayView(run, end));
    if (lastKeptContinues)
        output.AppendCrLf();
    output.Append(directive);
    output.AppendCrLf();
    output.Flush();
}
