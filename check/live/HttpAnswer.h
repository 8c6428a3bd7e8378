#pragma once

#include <QByteArray>
#include <QString>

namespace SiteCheck {

// What the server answered to one request.
struct HttpAnswer {
    int status = 0;  // 0: no answer; failure says why
    QByteArray contentType;
    QByteArray location;
    QByteArray body;
    QString failure;
};

// The answer in these bytes as an HTTP/1.0 server sends them, status 0 when
// they are none.
HttpAnswer ParseHttpAnswer(const QByteArray& bytes);

}  // namespace SiteCheck
