#pragma once

#include "check/live/ApacheInstallation.h"
#include "platform/system/ServerAccount.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <optional>

namespace SiteCheck {

// A private Apache of our own that serves a web root on a free loopback
// port, from a configuration in a folder of its own; stopped by its own
// process id. It never touches the system's server or its configuration.
class PrivateApache : public QObject {
    Q_OBJECT

public:
    PrivateApache(ApacheInstallation apache, std::optional<SystemCalls::Account> account,
                  QObject* parent = nullptr);
    // A server still running is stopped, waiting a few seconds at most.
    ~PrivateApache() override;

    // Starts serving webRoot; its files go to folder, which must exist and,
    // when an account is given, belong to it. Ready or Failed follows.
    void Start(const QString& folder, const QString& webRoot);
    // Stopped follows once the server has ended; at once (from the event
    // loop) when none runs.
    void Stop();

    quint16 Port() const { return port_; }
    qint64 ProcessId() const { return process_.processId(); }

signals:
    void Ready();
    // The server could not start, or it ended while it served; in German.
    void Failed(const QString& reason);
    void Stopped();

private:
    enum class State { Idle, Starting, Running, Stopping };

    void Launch();
    void CheckWhetherUp();
    void Terminate();
    void OnFinished();
    QString WhyItEnded(const QByteArray& output = {}) const;

    ApacheInstallation apache_;
    std::optional<SystemCalls::Account> account_;
    QString folder_;
    QString webRoot_;
    quint16 port_ = 0;
    int attempts_ = 0;
    int stopRepeats_ = 0;
    bool timedOut_ = false;
    State state_ = State::Idle;
    QProcess process_;
    QTimer poll_;
    QTimer deadline_;
    QTimer stopRepeat_;
};

}  // namespace SiteCheck
