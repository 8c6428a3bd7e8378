/*
 * Cuts Apache configuration text into logical lines and a line into directive words. ForEachLine
 * joins backslash-continued physical lines and calls visit once per logical line; the callers
 * shown here pass its text to Words, which splits at blanks, keeps quoted blanks and resolves
 * escapes through Unescaped.
 */
#include "check/ApacheLines.h"

namespace SiteCheck::ApacheLines {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The word's bytes with \\ and, inside quotes, the escaped quote unescaped.
QByteArray Unescaped(QByteArrayView word, char quote)
{
    QByteArray result;
    result.reserve(word.size());
    for (qsizetype i = 0; i < word.size(); ++i) {
        // Only a doubled backslash and, inside quotes, a backslash before that quote collapse to
        // the second byte; any other backslash stays, so a\\b gives a\b while a\x stays a\x.
        if (word[i] == '\\' && i + 1 < word.size()
            && (word[i + 1] == '\\' || (quote && word[i + 1] == quote)))
            ++i;
        result.append(word[i]);
    }
    return result;
}

}  // namespace

void ForEachLine(QByteArrayView text, const std::function<void(const LogicalLine&)>& visit)
{
    QByteArray joined;
    int number = 1;
    qsizetype at = 0;
    while (at < text.size()) {
        LogicalLine line{number, {}, 0};
        bool continued = false;
        joined.clear();
        while (true) {
            const qsizetype lineFeed = text.indexOf('\n', at);
            qsizetype end = lineFeed < 0 ? text.size() : lineFeed;
            line.breakSize = lineFeed < 0 ? 0 : 1;
            if (lineFeed >= 0 && end > at && text[end - 1] == '\r') {
                --end;
                line.breakSize = 2;
            }
            const QByteArrayView content = text.sliced(at, end - at);
            at = lineFeed < 0 ? text.size() : lineFeed + 1;
            if (lineFeed >= 0)
                ++number;
            // Bytes A, space, backslash, LF, B, LF give one line "A B" numbered 1 with breakSize
            // 1, and the next line is numbered 3.
            if (line.breakSize > 0 && content.endsWith('\\')) {
                joined.append(content.chopped(1));
                continued = true;
                if (at < text.size())
                    continue;
                line.breakSize = 0;
            } else if (continued) {
                joined.append(content);
            } else {
                line.text = content;
            }
            break;
        }
        // line.text then views joined, which the next line clears, so visit must not keep the view
        // past its call.
        if (continued)
            line.text = joined;
        visit(line);
    }
}

QList<QByteArray> Words(QByteArrayView line)
{
    QList<QByteArray> words;
    qsizetype at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        // A # starts a comment only as the first word; later on it is an ordinary byte.
        if (at == line.size() || (words.isEmpty() && line[at] == '#'))
            break;
        const char quote = line[at] == '"' || line[at] == '\'' ? line[at] : '\0';
        if (quote) {
            const qsizetype start = ++at;
            // Escaped quotes and backslashes are stepped over as pairs so they cannot end the
            // word; an unclosed quote runs to the end of the line.
            while (at < line.size() && line[at] != quote)
                at += line[at] == '\\' && at + 1 < line.size()
                        && (line[at + 1] == quote || line[at + 1] == '\\')
                    ? 2
                    : 1;
            words.append(Unescaped(line.sliced(start, at - start), quote));
            if (at < line.size())
                ++at;
        } else {
            const qsizetype start = at;
            while (at < line.size() && !IsBlank(line[at]))
                ++at;
            words.append(Unescaped(line.sliced(start, at - start), 0));
        }
    }
    return words;
}

}  // namespace SiteCheck::ApacheLines
