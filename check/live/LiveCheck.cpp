/*
 * Runs the live check as a state machine on phase_. Start checks the installation, account, paths
 * and page at once and then starts PrivateApache. Ready starts a chain in which SendNext and
 * OnAnswered send one LoopbackRequest at a time and record each answer with its log lines. After
 * the last answer the server is stopped, and OnServerStopped either judges at once or first
 * fetches the directive catalog. Every path ends in Finish, which posts Finished to the event
 * loop.
 */
#include "check/live/LiveCheck.h"

#include "check/live/DirectiveCatalog.h"
#include "check/live/ErrorLog.h"
#include "check/live/LoopbackRequest.h"
#include "check/live/PrivateApache.h"
#include "check/live/PrivateApacheConfig.h"
#include "check/live/RequestPlan.h"
#include "util/SystemErrorText.h"
#include "util/WholeFile.h"

#include <QDir>

namespace SiteCheck {

namespace {

// As browsers do, more or less.
constexpr int MostRedirects = 5;

}  // namespace

LiveCheck::LiveCheck(QObject* parent) : QObject(parent) {}

LiveCheck::~LiveCheck() = default;

qint64 LiveCheck::ServerProcessId() const
{
    return server_ ? server_->ProcessId() : 0;
}

void LiveCheck::Start(const LivePage& page, const QStringList& apacheBinaries)
{
    // Clears what a previous run left; folder_ is reset last because the server and the listing
    // keep files in it.
    Q_ASSERT(!IsRunning());
    phase_ = Phase::Starting;
    page_ = page;
    exchanges_.clear();
    failure_.clear();
    server_.reset();
    listing_.reset();
    log_.reset();
    folder_.reset();

    apache_ = FindApache(apacheBinaries);
    if (!apache_) {
        FinishNotDone(QString("auf diesem Rechner ist kein Apache installiert (gesucht: %1).")
                          .arg(apacheBinaries.join(", ")));
        return;
    }
    account_.reset();
    // Only a process running as root looks up the server's user and hands it the folder; otherwise
    // account_ stays empty.
    if (SystemCalls::RunsAsRoot()) {
        account_ = SystemCalls::LookUpAccount(apache_->serverUser);
        if (!account_) {
            FinishNotDone(
                QString("den Benutzer „%1“ des Webservers gibt es auf diesem Rechner nicht.")
                    .arg(apache_->serverUser));
            return;
        }
    }
    const QString webRoot = QDir::cleanPath(page.webRoot);
    if (!FitsIntoConfig(webRoot)) {
        FinishNotDone(
            QString("der Pfad %1 enthält Zeichen, die eine Apache-Konfiguration nicht fassen kann.")
                .arg(webRoot));
        return;
    }
    if (!QUASTSAMMLUNG::FileExists(page.pageFile)) {
        FinishNotDone(QString("die Seite %1 ist nicht vorhanden.").arg(page.pageFile));
        return;
    }
    try {
        pageBytes_ = QUASTSAMMLUNG::ReadWholeFile(page.pageFile);
    } catch (const QUASTSAMMLUNG::FileError& error) {
        FinishNotDone(error.Description());
        return;
    }
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/seitenlotse-apache-XXXXXX");
    if (!folder_->isValid()) {
        FinishNotDone("kein Ordner für den Server: " + folder_->errorString());
        return;
    }
    if (const int error = account_ ? SystemCalls::GiveToAccount(folder_->path(), *account_) : 0) {
        FinishNotDone(QString("der Ordner %1 lässt sich nicht dem Benutzer des Servers geben: %2")
                          .arg(folder_->path(), QUASTSAMMLUNG::TextOfSystemError(error).reason));
        return;
    }

    plan_ = PlanRequests(page);
    server_ = std::make_unique<PrivateApache>(*apache_, account_);
    connect(server_.get(), &PrivateApache::Ready, this, &LiveCheck::OnServerReady);
    connect(server_.get(), &PrivateApache::Failed, this, &LiveCheck::OnServerFailed);
    connect(server_.get(), &PrivateApache::Stopped, this, &LiveCheck::OnServerStopped);
    server_->Start(folder_->path(), webRoot);
}

void LiveCheck::Cancel()
{
    // While the server starts or runs, cancelling stops it, and the note follows when it has
    // stopped or failed. A running listing is aborted and finished at once. In the other phases a
    // result is already on its way, so nothing is done.
    switch (phase_) {
    case Phase::Starting:
    case Phase::Requesting:
    case Phase::Stopping:
        DropRequest();
        StopServer(Phase::Cancelling);
        return;
    case Phase::Listing:
        listing_->Abort();
        FinishNotDone("Sie haben sie abgebrochen.");
        return;
    case Phase::Idle:
    case Phase::Cancelling:
    case Phase::Failing:
    case Phase::Finishing: return;
    }
}

void LiveCheck::OnServerReady()
{
    phase_ = Phase::Requesting;
    log_ = std::make_unique<ErrorLogReader>(ErrorLogPath(folder_->path()));
    // The total is one step for the start plus one per planned request, e.g. 1 of 4 with three
    // requests. A slot on Progress may call Cancel, so the phase is checked again before sending.
    emit Progress(1, 1 + static_cast<int>(plan_.size()));
    if (phase_ == Phase::Requesting)
        SendNext();
}

void LiveCheck::OnServerFailed(const QString& reason)
{
    // A failure before Ready means Apache did not start; during requests the open request is
    // dropped first; while cancelling, the cancel note still ends the check. In any other phase
    // the failure is ignored here.
    if (phase_ == Phase::Starting)
        FinishNotDone("Apache ließ sich nicht starten: " + reason);
    else if (phase_ == Phase::Requesting) {
        DropRequest();
        FinishNotDone(reason);
    } else if (phase_ == Phase::Cancelling)
        FinishNotDone("Sie haben sie abgebrochen.");
}

void LiveCheck::SendNext()
{
    // exchanges_ holds one entry per finished planned request, so its size is the index of the
    // next one.
    if (exchanges_.size() == plan_.size()) {
        StopServer(Phase::Stopping);
        return;
    }
    current_ = Exchange{plan_[exchanges_.size()], {}, {}, {}, {}};
    redirects_ = 0;
    Send(current_.request.target);
}

void LiveCheck::Send(const QByteArray& target)
{
    currentTarget_ = target;
    request_ = new LoopbackRequest(this);
    connect(request_, &LoopbackRequest::Answered, this, &LiveCheck::OnAnswered);
    request_->Send(server_->Port(), target);
}

void LiveCheck::OnAnswered(const HttpAnswer& answer)
{
    request_->deleteLater();
    request_ = nullptr;
    // Log lines are read after every hop, so the lines of a followed redirect add to the same
    // exchange.
    current_.logLines += log_->NewRequestLines();
    // Status 0 means no HTTP answer at all: the whole check stops and reports failure_ once the
    // server is down.
    if (answer.status == 0) {
        failure_ = QString("Apache antwortete nicht auf %1: %2.")
                       .arg(QString::fromLatin1(currentTarget_), answer.failure);
        StopServer(Phase::Failing);
        return;
    }
    current_.answer = answer;
    current_.finalTarget = currentTarget_;
    current_.redirect = WhereRedirectLeads(currentTarget_, answer, server_->Port());
    // A browser follows a reference's redirect within the site; the missing
    // address must answer by itself.
    if (current_.request.reference && current_.redirect.kind == RedirectKind::WithinSite
        && redirects_ < MostRedirects) {
        // With MostRedirects at 5, a reference is followed through at most five hops; the answer
        // to the sixth request is recorded as it is, redirect or not.
        ++redirects_;
        Send(current_.redirect.target);
        return;
    }
    exchanges_.push_back(current_);
    emit Progress(1 + static_cast<int>(exchanges_.size()), 1 + static_cast<int>(plan_.size()));
    if (phase_ == Phase::Requesting)
        SendNext();
}

void LiveCheck::DropRequest()
{
    if (!request_)
        return;
    request_->Abort();
    request_->deleteLater();
    request_ = nullptr;
}

void LiveCheck::StopServer(Phase then)
{
    // The phase set here tells OnServerStopped what to do when Stopped arrives.
    phase_ = then;
    server_->Stop();
}

void LiveCheck::OnServerStopped()
{
    switch (phase_) {
    case Phase::Cancelling: FinishNotDone("Sie haben sie abgebrochen."); return;
    case Phase::Failing: FinishNotDone(failure_); return;
    case Phase::Stopping:
        // The catalog is fetched only when some log line names an unknown directive; otherwise
        // judging runs with an empty catalog.
        if (!MetUnknownDirectives(exchanges_)) {
            Finish(JudgeAnswers(page_, pageBytes_, exchanges_, {}));
            return;
        }
        phase_ = Phase::Listing;
        listing_ = std::make_unique<DirectiveListing>();
        connect(listing_.get(), &DirectiveListing::Listed, this,
                [this](const DirectiveCatalog& catalog) {
                    Finish(JudgeAnswers(page_, pageBytes_, exchanges_, catalog));
                });
        // A failed listing gives an empty catalog, and the judge then reports unknown directives
        // as plain 500 errors.
        listing_->Start(*apache_, folder_->path(), account_);
        return;
    default: return;
    }
}

void LiveCheck::FinishNotDone(const QString& why)
{
    Report report;
    report.notes.push_back(NotDoneNote(why));
    Finish(report);
}

void LiveCheck::Finish(const Report& report)
{
    // Finishing makes Cancel do nothing until the queued call runs. Posting keeps Finished off the
    // caller's stack even when Start fails at once, and IsRunning stays true until it is emitted.
    phase_ = Phase::Finishing;
    QMetaObject::invokeMethod(
        this,
        [this, report] {
            phase_ = Phase::Idle;
            emit Finished(report);
        },
        Qt::QueuedConnection);
}

}  // namespace SiteCheck
