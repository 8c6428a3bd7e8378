/*
 * Blocks until the live check is done: a local event loop runs while the check works, and its
 * Finished handler appends the live findings and notes to the caller's report, then ends that
 * loop.
 */
#include "check/live/LiveCheck.h"
#include "check/live/LivePage.h"
#include "cli/SiteChecks.h"

#include <QEventLoop>

namespace Cli {

void AddLiveCheck(const SiteCheck::Site& site, SiteCheck::Report& report)
{
    SiteCheck::LiveCheck check;
    QEventLoop loop;
    QObject::connect(
        &check, &SiteCheck::LiveCheck::Finished, &loop, [&](const SiteCheck::Report& live) {
            report.findings.insert(report.findings.end(), live.findings.begin(),
                                   live.findings.end());
            report.notes.insert(report.notes.end(), live.notes.begin(), live.notes.end());
            loop.quit();
        });
    check.Start(SiteCheck::LivePageOf(site));
    loop.exec();
}

}  // namespace Cli
