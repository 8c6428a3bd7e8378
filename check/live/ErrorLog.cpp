/*
 * Reads the private server's error log as it grows and cuts its lines down to their message text,
 * from which ReadUnknownDirective picks out Apache's complaint about an unknown directive.
 * NewRequestLines keeps a byte offset, so each call sees only what was added since the last one.
 */
#include "check/live/ErrorLog.h"

#include <QFile>
#include <QRegularExpression>

namespace SiteCheck {

QStringList ErrorLogReader::NewRequestLines()
{
    QFile file(path_);
    // A log that cannot be opened, or cannot be sought to the offset, gives no lines and leaves
    // the offset as it was.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset_))
        return {};
    const QByteArray added = file.readAll();
    // A line still being written waits for the next call.
    const qsizetype complete = added.lastIndexOf('\n') + 1;
    offset_ += complete;
    QStringList lines;
    // Only lines about a request carry a client field, so lines the server logs about itself are
    // dropped.
    for (const QByteArray& line : added.left(complete).split('\n'))
        if (line.contains("[client "))
            lines.append(ExplainingText(line));
    return lines;
}

QString ExplainingText(const QByteArray& line)
{
    static const QRegularExpression leadingFields(R"(^(\[[^\]]*\]\s*)+)");
    static const QRegularExpression client(R"(\[client [^\]]*\]\s*)");
    QString text = QString::fromLocal8Bit(line.trimmed());
    text.remove(leadingFields);
    text.remove(client);
    return text;
}

std::optional<UnknownDirective> ReadUnknownDirective(const QString& explainingText)
{
    static const QRegularExpression invalid(
        R"(^(.*): Invalid command '([^']*)', perhaps misspelled or defined by a module not included in the server configuration)");
    const QRegularExpressionMatch match = invalid.match(explainingText);
    if (!match.hasMatch())
        return std::nullopt;
    return UnknownDirective{match.captured(1), match.captured(2)};
}

}  // namespace SiteCheck
