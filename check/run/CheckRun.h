#pragma once

#include "check/Finding.h"
#include "check/Site.h"
#include "core/SiteSettings.h"

#include <QObject>

#include <optional>

namespace SiteCheck {

class LiveCheck;

// The site as the settings name it, in this system's path convention.
Site SiteOf(const SiteSettings& settings);

// Everything the program checks about a site after a write and for
// --pruefen, in one report, the same for the window and the command line:
// the site check, then the live check where the system has it (Linux, with
// Apache installed); elsewhere a note says that it did not run.
//
// The live check's server runs on the event loop: Run turns the loop until
// the check is done, so that windows stay responsive meanwhile and a
// progress dialog can offer to cancel.
class CheckRun : public QObject {
    Q_OBJECT

public:
    explicit CheckRun(QObject* parent = nullptr);
    ~CheckRun() override;

    // The report of both checks; none when the application was told to quit
    // meanwhile, which ends the live check unfinished. Never throws for what
    // cannot be checked: that becomes a note. Not while a run is going on.
    std::optional<Report> Run(const Site& site);
    // Called during Run, e.g. from a progress dialog's cancel button: ends
    // the live check early; the report then says that it was not done.
    void Cancel();

signals:
    // The live check's steps: done of total.
    void Progress(int done, int total);

private:
    // The live check's part, added to the site check's report.
    bool AddLiveCheck(const Site& site, Report& report);

    LiveCheck* live_ = nullptr;  // while the live check runs
};

}  // namespace SiteCheck
