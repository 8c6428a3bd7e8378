#include "HtaccessText.h"

#include "ChunkedOutput.h"
#include "LineBreakScanner.h"

#include <cstring>
#include <string_view>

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

// The next " 404 " at or after from, else end. A '4' is rare in .htaccess
// text, so memchr for it beats a general substring search.
const char* Next404(const char* from, const char* end)
{
    for (const char* four = from; end - four >= 4;) {
        four = static_cast<const char*>(std::memchr(four, '4', static_cast<std::size_t>(end - four - 3)));
        if (!four)
            break;
        if (four > from && four[-1] == ' ' && four[1] == '0' && four[2] == '4' && four[3] == ' ')
            return four - 1;
        ++four;
    }
    return end;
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
    if (!oldText.isEmpty()) {
        const char* const end = oldText.data() + oldText.size();
        const char* line = oldText.data();
        // Kept lines that already end in CR LF are passed on as one run.
        const char* run = line;
        LineBreakScanner breaks(line, end);
        // Only a line that holds the next " 404 " can be a 404 directive.
        const char* next404 = Next404(line, end);
        for (;;) {
            const char* const lineEnd = breaks.NextFrom(line);
            const bool crLf = lineEnd != end && *lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n';
            const char* const nextLine = lineEnd == end ? end : lineEnd + (crLf ? 2 : 1);
            if (next404 < lineEnd && IsOld404Directive(QByteArrayView(line, lineEnd))) {
                output.Append(QByteArrayView(run, line));
                run = nextLine;
            } else if (!crLf) {
                output.Append(QByteArrayView(run, lineEnd));
                output.AppendCrLf();
                run = nextLine;
            }
            if (lineEnd == end)
                break;
            line = nextLine;
            if (next404 < line)
                next404 = Next404(line, end);
        }
    }
    output.Append(directive);
    output.Flush();
}
