#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace SiteCheck {

// The private server's error log, read as it grows: after each request, the
// lines that request added.
class ErrorLogReader {
public:
    explicit ErrorLogReader(QString path) : path_(std::move(path)) {}

    // What the server logged for requests since the last call, each line as
    // ExplainingText gives it; lines about the server itself are skipped.
    QStringList NewRequestLines();

private:
    QString path_;
    qint64 offset_ = 0;
};

// A log line without its time, module, process and client, e.g.
// "(13)Permission denied: AH00132: file permissions deny server access: /…".
QString ExplainingText(const QByteArray& line);

// A directive that Apache did not know, where the log says so.
struct UnknownDirective {
    QString file;       // the .htaccess that holds it
    QString directive;  // as written there
};

// "…/.htaccess: Invalid command 'X', perhaps misspelled or defined by a
// module not included in the server configuration" read; none for other lines.
std::optional<UnknownDirective> ReadUnknownDirective(const QString& explainingText);

}  // namespace SiteCheck
