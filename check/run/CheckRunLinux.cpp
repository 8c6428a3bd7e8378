#include "check/live/LiveCheck.h"
#include "check/live/LivePage.h"
#include "check/run/CheckRun.h"

#include <QEventLoop>

namespace SiteCheck {

bool CheckRun::AddLiveCheck(const Site& site, Report& report)
{
    // The check and the loop live on this stack, so both end when this returns, whether or not the
    // check finished.
    LiveCheck check;
    QEventLoop loop;
    bool finished = false;
    connect(&check, &LiveCheck::Progress, this, &CheckRun::Progress);
    // The loop is the connection's context, so the connection ends with the loop.
    connect(&check, &LiveCheck::Finished, &loop, [&](const Report& live) {
        report.findings.insert(report.findings.end(), live.findings.begin(), live.findings.end());
        report.notes.insert(report.notes.end(), live.notes.begin(), live.notes.end());
        finished = true;
        loop.quit();
    });
    // live_ is set only while the loop runs, so Cancel reaches a check that exists.
    live_ = &check;
    check.Start(LivePageOf(site));
    loop.exec();
    live_ = nullptr;
    // Left by the application's quit: the check's server stops with it.
    return finished;
}

void CheckRun::Cancel()
{
    if (live_)
        live_->Cancel();
}

}  // namespace SiteCheck
