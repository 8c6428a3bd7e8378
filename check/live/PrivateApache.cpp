/*
 * Runs a private Apache as a child process and follows it through Idle, Starting, Running and
 * Stopping. Start keeps the folder and web root, and Launch picks a free loopback port, writes the
 * configuration and starts Apache in the foreground. poll_ then waits for the pid file to hold the
 * child's process id, which means Running and Ready, while deadline_ ends a start that takes too
 * long. A stop sends SIGTERM again and again through stopRepeat_ until the process ends or time
 * runs out. OnFinished turns the state the process ended in into Stopped, Failed or a fresh
 * launch.
 */
#include "check/live/PrivateApache.h"

#include "check/live/ApacheProcess.h"
#include "check/live/PrivateApacheConfig.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <utility>

namespace SiteCheck {

namespace {

// Another program may take the free port before Apache binds it.
constexpr int StartAttempts = 3;
// The pid file is looked at every 5 ms while Apache starts; a start may take 15 s, a stop 5 s.
constexpr int PollMilliseconds = 5;
constexpr int StartMilliseconds = 15000;
constexpr int StopMilliseconds = 5000;
constexpr int StopRepeatMilliseconds = 100;

// Listening on port 0 makes the system pick a free port; the server closes on return, so the port
// is only probably still free. 0 when listening fails.
quint16 FreeLoopbackPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// Empty for a file that cannot be opened, such as a pid file Apache has not yet written.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

PrivateApache::PrivateApache(ApacheInstallation apache, std::optional<SystemCalls::Account> account,
                             QObject* parent)
    : QObject(parent),
      apache_(std::move(apache)),
      account_(std::move(account))
{
    poll_.setInterval(PollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &PrivateApache::CheckWhetherUp);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        // timedOut_ lets OnFinished tell this end from Apache ending on its own; the state stays
        // Starting, so the timeout is what gets reported.
        timedOut_ = true;
        poll_.stop();
        Terminate();
    });
    // Apache misses a SIGTERM that comes just before its main loop goes to
    // sleep, and then sleeps a whole second: it gets the signal again until
    // it ends, and SIGKILL when it will not.
    stopRepeat_.setInterval(StopRepeatMilliseconds);
    connect(&stopRepeat_, &QTimer::timeout, this, [this] {
        // With 100 ms steps the counter reaches 50 after 5 s: ticks 1 to 49 repeat SIGTERM, each
        // later tick sends SIGKILL.
        if (++stopRepeats_ * StopRepeatMilliseconds < StopMilliseconds)
            process_.terminate();
        else
            process_.kill();
    });
    connect(&process_, &QProcess::finished, this, &PrivateApache::OnFinished);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other process errors are left to finished and OnFinished.
        if (error != QProcess::FailedToStart)
            return;
        state_ = State::Idle;
        poll_.stop();
        deadline_.stop();
        stopRepeat_.stop();
        emit Failed(
            QString("%1 lässt sich nicht starten: %2").arg(apache_.binary, process_.errorString()));
    });
}

PrivateApache::~PrivateApache()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // Disconnected first so that no handler emits a signal from an object being destroyed; then
    // the same SIGTERM every 100 ms for up to 5 s, blocking, then SIGKILL and one more wait.
    process_.disconnect(this);
    for (int waited = 0; waited < StopMilliseconds; waited += StopRepeatMilliseconds) {
        process_.terminate();
        if (process_.waitForFinished(StopRepeatMilliseconds))
            return;
    }
    process_.kill();
    process_.waitForFinished(StopMilliseconds);
}

void PrivateApache::Start(const QString& folder, const QString& webRoot)
{
    folder_ = folder;
    webRoot_ = webRoot;
    // Reset only here, so the relaunches from OnFinished all count against this one Start.
    attempts_ = 0;
    Launch();
}

void PrivateApache::Launch()
{
    ++attempts_;
    timedOut_ = false;
    port_ = FreeLoopbackPort();
    // A previous run's pid file would look like a server that is already up, and its error log
    // would show up in WhyItEnded.
    QFile::remove(PidFilePath(folder_));
    QFile::remove(ErrorLogPath(folder_));
    const QString configPath = folder_ + "/httpd.conf";
    const PrivateServerSetup setup{folder_, webRoot_, port_, apache_.checkModules,
                                   apache_.mimeTypes};
    const QString problem =
        PrepareApacheProcess(process_, configPath, PrivateApacheConfig(setup), account_);
    // PrepareApacheProcess returns an empty text when the process is ready to start, else the
    // reason.
    if (!problem.isEmpty()) {
        state_ = State::Idle;
        emit Failed(problem);
        return;
    }
    state_ = State::Starting;
    // -DFOREGROUND keeps Apache from detaching, so process_ watches the server itself and its id
    // is the one the pid file holds.
    process_.start(apache_.binary, {"-f", configPath, "-DFOREGROUND"});
    poll_.start();
    deadline_.start(StartMilliseconds);
}

// Apache writes its pid file once it listens on its port.
void PrivateApache::CheckWhetherUp()
{
    // processId is 0 until the child has really been started.
    if (state_ != State::Starting || process_.processId() == 0)
        return;
    // Example: a child with id 4711 that writes "4711\n" matches once trimmed; any other content
    // means it is not up yet.
    if (ReadBytes(PidFilePath(folder_)).trimmed() != QByteArray::number(process_.processId()))
        return;
    poll_.stop();
    deadline_.stop();
    state_ = State::Running;
    emit Ready();
}

void PrivateApache::Stop()
{
    switch (state_) {
    // Queued on the event loop so the caller gets Stopped after Stop returns, as it would from a
    // running server.
    case State::Idle: QTimer::singleShot(0, this, &PrivateApache::Stopped); return;
    case State::Stopping: return;
    case State::Starting:
    case State::Running:
        state_ = State::Stopping;
        poll_.stop();
        deadline_.stop();
        Terminate();
        return;
    }
}

void PrivateApache::Terminate()
{
    // Reset on each stop, so every stop gets its full 5 s before SIGKILL.
    stopRepeats_ = 0;
    process_.terminate();
    stopRepeat_.start();
}

void PrivateApache::OnFinished()
{
    // Idle before any signal goes out, so a handler of Failed or Stopped may call Start again.
    const State was = std::exchange(state_, State::Idle);
    poll_.stop();
    deadline_.stop();
    stopRepeat_.stop();
    switch (was) {
    // Nobody waits for this end, for example after FailedToStart was already reported.
    case State::Idle: return;
    case State::Stopping: emit Stopped(); return;
    case State::Running:
        emit Failed("Apache endete während der Prüfung: " + WhyItEnded(process_.readAll()));
        return;
    case State::Starting: {
        if (timedOut_) {
            emit Failed(
                QString("Apache meldete sich nicht binnen %1 s.").arg(StartMilliseconds / 1000));
            return;
        }
        const QByteArray output = process_.readAll();
        // Someone else took the port between our look and Apache's bind.
        if (output.contains("AH00072") && attempts_ < StartAttempts) {
            // Launch is tried up to StartAttempts times: once attempts_ reaches 3 the output is
            // reported instead.
            Launch();
            return;
        }
        emit Failed(WhyItEnded(output));
        return;
    }
    }
}

// What Apache said before it ended, on its output or in its error log.
QString PrivateApache::WhyItEnded(const QByteArray& output) const
{
    // Lines of standard output and of the error log, without blank lines, per-request client lines
    // and warn or notice entries; when nothing is left, the exit code has to do.
    QStringList lines;
    const QByteArray text = output + ReadBytes(ErrorLogPath(folder_));
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.contains("[client ") && !trimmed.contains(":warn]")
            && !trimmed.contains(":notice]"))
            lines.append(QString::fromLocal8Bit(trimmed));
    }
    if (lines.isEmpty())
        return QString("Apache endete mit dem Code %1.").arg(process_.exitCode());
    return lines.join(' ');
}

}  // namespace SiteCheck
