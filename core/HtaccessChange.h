#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a rewrite of .htaccess did to the old file, for the caller to show.
// Line numbers count from 1 by LF; a line continued by a backslash is
// named by the number of its first physical line.
struct HtaccessChange {
    // A line that set a 404 page and was left out.
    struct DroppedLine {
        qint64 number = 0;
        QByteArray bytes;  // as in the old file, without the break that ended it

        friend bool operator==(const DroppedLine&, const DroppedLine&) = default;
    };

    // A file of nothing but old directives could hold millions of them: the
    // lists keep the first ones, the counts tell how many there were.
    static constexpr qsizetype ListedLines = 200;

    // The file written, as the caller named it.
    QString path;
    // The line appended, without its break, the page's path in it
    // percent-encoded as Apache reads it.
    QByteArray directive;
    // The page it names as the user reads it: site-relative, with "/".
    QString page;
    bool oldFileExisted = false;
    // The old file was marked read-only; the new one is not.
    bool readOnlyMarkLifted = false;
    bool byteOrderMarkDropped = false;
    QList<DroppedLine> droppedLines;
    qint64 droppedLineCount = 0;
    // Lines that keep their LF without a CR, since Apache could not read
    // them with CR LF.
    QList<qint64> bareLfLines;
    qint64 bareLfLineCount = 0;
};
