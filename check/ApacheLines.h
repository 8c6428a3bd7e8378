#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

// Apache's configuration files and .htaccess as Apache's reader cuts them.
namespace SiteCheck::ApacheLines {

// Only LF ends a line, and one CR before it belongs to the break. A line
// whose last byte before the break is a backslash goes on in the next one:
// Apache joins them, dropping backslash and break, and reads the joined
// line whole into one buffer.
struct LogicalLine {
    int number = 0;           // of its first line, counted from 1
    QByteArrayView text;      // joined, without the final break
    qsizetype breakSize = 0;  // 2 for CR LF, 1 for LF, 0 at the end of the file
};

void ForEachLine(QByteArrayView text, const std::function<void(const LogicalLine&)>& visit);

// The line's words as Apache splits a directive: at blanks, where a word in
// double or single quotes may hold blanks and \" or \\ stand for the
// character. Empty for a blank line and for a comment.
QList<QByteArray> Words(QByteArrayView line);

}  // namespace SiteCheck::ApacheLines
