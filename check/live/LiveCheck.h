#pragma once

#include "check/Finding.h"
#include "check/live/ApacheInstallation.h"
#include "check/live/LivePage.h"
#include "check/live/LiveVerdicts.h"
#include "platform/system/ServerAccount.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace SiteCheck {

class DirectiveListing;
class ErrorLogReader;
class LoopbackRequest;
class PrivateApache;
struct HttpAnswer;

// The live check: a private Apache of our own serves the web root, and the
// check asks it for a missing address three folders deep and for each
// reference of the error page as a browser there would, then reports what
// the server answered. Linux only.
//
// Everywhere else the program does each job inside the click that asks for
// it, on its one thread, without timers or queued work. This check is the
// one exception: the server's process, sockets and timers run on the event
// loop so that the window stays responsive, and the result comes as a
// signal. No worker thread: QProcess and QTcpSocket are asynchronous on the
// event loop already, and the server must be started by a thread that lives
// as long as the program, since its parent-death signal follows that thread.
class LiveCheck : public QObject {
    Q_OBJECT

public:
    explicit LiveCheck(QObject* parent = nullptr);
    // A server still running is stopped, waiting a few seconds at most.
    ~LiveCheck() override;

    // Begins the check with the first of these binaries that is installed.
    // Finished follows exactly once, always from the event loop, also when
    // the check cannot run. Not while a check runs.
    void Start(const LivePage& page, const QStringList& apacheBinaries = DefaultApacheBinaries());
    // Ends a running check early; Finished follows with a note that the
    // check was not done.
    void Cancel();
    // From Start until Finished.
    bool IsRunning() const { return phase_ != Phase::Idle; }

    // The running server's process id, 0 when none runs.
    qint64 ServerProcessId() const;

signals:
    // done of total steps: the server's start, then each request.
    void Progress(int done, int total);
    void Finished(const SiteCheck::Report& report);

private:
    enum class Phase {
        Idle,
        Starting,
        Requesting,
        Stopping,
        Listing,
        Cancelling,
        Failing,
        Finishing
    };

    void OnServerReady();
    void OnServerFailed(const QString& reason);
    void OnServerStopped();
    void SendNext();
    void Send(const QByteArray& target);
    void OnAnswered(const HttpAnswer& answer);
    void StopServer(Phase then);
    void DropRequest();
    void Finish(const Report& report);
    void FinishNotDone(const QString& why);

    Phase phase_ = Phase::Idle;
    LivePage page_;
    QByteArray pageBytes_;
    std::optional<ApacheInstallation> apache_;
    std::optional<SystemCalls::Account> account_;
    std::vector<PlannedRequest> plan_;
    std::vector<Exchange> exchanges_;
    Exchange current_;
    QByteArray currentTarget_;
    int redirects_ = 0;
    QString failure_;
    // Destroyed after the server and the listing, which keep their files there.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<ErrorLogReader> log_;
    std::unique_ptr<PrivateApache> server_;
    std::unique_ptr<DirectiveListing> listing_;
    LoopbackRequest* request_ = nullptr;
};

}  // namespace SiteCheck
