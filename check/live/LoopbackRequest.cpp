/*
 * Sends one HTTP/1.0 GET to a loopback port and turns whatever comes of it into a single Answered
 * signal. Send builds the request and starts both the deadline and the connection. The socket's
 * signals then write the request once connected, gather bytes as they arrive, and parse them when
 * the server closes. Every way of ending (deadline, socket error, close) goes through Finish,
 * whose done_ flag lets only the first one emit; Abort sets that flag so nothing follows.
 */
#include "check/live/LoopbackRequest.h"

#include <QHostAddress>

namespace SiteCheck {

namespace {

// The time allowed for the whole exchange, from Send until the server closes; 10000 ms reads as
// "10 s" in the message.
constexpr int AnswerMilliseconds = 10000;

}  // namespace

LoopbackRequest::LoopbackRequest(QObject* parent) : QObject(parent)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        socket_.abort();
        // Status 0 with a reason in the last field stands for an answer that never came.
        Finish(
            {0, {}, {}, {}, QString("keine Antwort binnen %1 s").arg(AnswerMilliseconds / 1000)});
    });
    connect(&socket_, &QTcpSocket::connected, this, [this] { socket_.write(request_); });
    connect(&socket_, &QTcpSocket::readyRead, this, [this] { received_ += socket_.readAll(); });
    // HTTP/1.0 without keep-alive: the server closes when the answer is whole.
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        received_ += socket_.readAll();
        Finish(ParseHttpAnswer(received_));
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A close by the server is left to the disconnected handler, which parses what arrived.
        if (error != QAbstractSocket::RemoteHostClosedError)
            Finish({0, {}, {}, {}, socket_.errorString()});
    });
}

void LoopbackRequest::Send(quint16 port, const QByteArray& target)
{
    const QByteArray host = "127.0.0.1:" + QByteArray::number(port);
    request_ =
        "GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\nUser-Agent: Seitenlotse\r\n\r\n";
    // Both are reset on each Send, so one object can send again after its answer.
    received_.clear();
    done_ = false;
    deadline_.start(AnswerMilliseconds);
    socket_.connectToHost(QHostAddress::LocalHost, port);
}

void LoopbackRequest::Abort()
{
    done_ = true;
    deadline_.stop();
    socket_.abort();
}

void LoopbackRequest::Finish(HttpAnswer answer)
{
    // Finish's own socket_.abort() can raise disconnected again; this return keeps that from
    // emitting twice.
    if (done_)
        return;
    done_ = true;
    deadline_.stop();
    socket_.abort();
    emit Answered(answer);
}

}  // namespace SiteCheck
