#pragma once

#include "check/live/HttpAnswer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

namespace SiteCheck {

// One GET over HTTP/1.0 to a server on the loopback address, sent on the
// event loop; Answered follows exactly once.
class LoopbackRequest : public QObject {
    Q_OBJECT

public:
    explicit LoopbackRequest(QObject* parent = nullptr);

    // target: the path and query as sent, percent-encoded.
    void Send(quint16 port, const QByteArray& target);
    void Abort();

signals:
    void Answered(const SiteCheck::HttpAnswer& answer);

private:
    void Finish(HttpAnswer answer);

    QTcpSocket socket_;
    QTimer deadline_;
    QByteArray request_;
    QByteArray received_;
    bool done_ = true;
};

}  // namespace SiteCheck
