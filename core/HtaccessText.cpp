#include "HtaccessText.h"

#include <algorithm>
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

const char* FindOrEnd(const char* from, const char* end, char c)
{
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// Each line grows by at most one byte (LF or CR becomes CR LF), the last one
// by two; counting the break bytes bounds the new text from above.
qsizetype UpperBoundOfNewSize(QByteArrayView oldText, QByteArrayView directive)
{
    const auto breaks = std::count_if(oldText.begin(), oldText.end(),
                                      [](char c) { return c == '\n' || c == '\r'; });
    return oldText.size() + breaks + 2 + directive.size();
}

}  // namespace

bool IsOld404Directive(QByteArrayView line)
{
    // " 404 " has no case, so the cheap search runs first.
    const std::string_view text(line.data(), static_cast<std::size_t>(line.size()));
    return text.find(" 404 ") != std::string_view::npos
        && ContainsIgnoringAsciiCase(text, "errordocument ");
}

QByteArray RewrittenHtaccess(QByteArrayView oldText, QByteArrayView directive)
{
    QByteArray newText(UpperBoundOfNewSize(oldText, directive), Qt::Uninitialized);
    char* put = newText.data();
    const auto append = [&put](const char* from, qsizetype count) {
        std::memcpy(put, from, static_cast<std::size_t>(count));
        put += count;
    };

    if (!oldText.isEmpty()) {
        const char* const end = oldText.data() + oldText.size();
        const char* line = oldText.data();
        // The next CR and LF are remembered, so each byte is searched once.
        const char* nextCr = FindOrEnd(line, end, '\r');
        const char* nextLf = FindOrEnd(line, end, '\n');
        for (;;) {
            if (nextCr < line)
                nextCr = FindOrEnd(line, end, '\r');
            if (nextLf < line)
                nextLf = FindOrEnd(line, end, '\n');
            const char* const lineEnd = std::min(nextCr, nextLf);
            if (!IsOld404Directive(QByteArrayView(line, lineEnd))) {
                append(line, lineEnd - line);
                append("\r\n", 2);
            }
            if (lineEnd == end)
                break;
            const bool crLf = *lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n';
            line = lineEnd + (crLf ? 2 : 1);
        }
    }
    append(directive.data(), directive.size());
    newText.truncate(put - newText.data());
    return newText;
}
