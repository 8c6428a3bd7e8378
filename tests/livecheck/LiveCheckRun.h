#pragma once

#include "check/Finding.h"
#include "check/live/LiveCheck.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <optional>

// Runs a live check on the event loop to its end; none when it never
// finished. onProgress sees each step, with the check, while it runs.
inline std::optional<SiteCheck::Report> RunLiveCheck(
    const SiteCheck::LivePage& page,
    const QStringList& apacheBinaries = SiteCheck::DefaultApacheBinaries(),
    const std::function<void(SiteCheck::LiveCheck&, int done)>& onProgress = {})
{
    SiteCheck::LiveCheck check;
    std::optional<SiteCheck::Report> report;
    QEventLoop loop;
    QObject::connect(&check, &SiteCheck::LiveCheck::Finished, &loop,
                     [&](const SiteCheck::Report& finished) {
                         report = finished;
                         loop.quit();
                     });
    if (onProgress)
        QObject::connect(&check, &SiteCheck::LiveCheck::Progress, &loop,
                         [&](int done, int) { onProgress(check, done); });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    check.Start(page, apacheBinaries);
    loop.exec();
    return report;
}
