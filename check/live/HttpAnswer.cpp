/*
 * Splits the raw bytes of a response into status, the two headers the live check uses, and body.
 * Bytes that do not start with HTTP/, or have no blank line after the head, give status 0 with a
 * failure text.
 */
#include "check/live/HttpAnswer.h"

#include <QList>

namespace SiteCheck {

HttpAnswer ParseHttpAnswer(const QByteArray& bytes)
{
    HttpAnswer answer;
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    const qsizetype firstSpace = bytes.indexOf(' ');
    if (!bytes.startsWith("HTTP/") || headEnd < 0 || firstSpace < 0 || firstSpace > headEnd) {
        answer.failure = "keine gültige HTTP-Antwort";
        return answer;
    }
    const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
    // firstSpace is found in the whole buffer, which starts with the status line, so the three
    // digits after it are the code: "HTTP/1.0 404 Not Found" gives 404.
    answer.status = lines.first().mid(firstSpace + 1, 3).toInt();
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type")
            answer.contentType = value;
        else if (name == "location")
            answer.location = value;
    }
    answer.body = bytes.mid(headEnd + 4);
    return answer;
}

}  // namespace SiteCheck
