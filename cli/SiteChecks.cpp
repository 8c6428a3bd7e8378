/*
 * Builds the check's Site from the settings with native path rules, runs the site check, then
 * appends the live check's results to that same report.
 */
#include "cli/SiteChecks.h"

#include "check/SiteCheck.h"

namespace Cli {

SiteCheck::Report CheckSite(const SiteSettings& settings)
{
    const SiteCheck::Site site{settings.LocalWebRoot(),
                               settings.Users404PageText(),
                               QUASTSAMMLUNG::PathConvention::Native(),
                               {},
                               {}};
    SiteCheck::Report report = SiteCheck::CheckSite(site);
    AddLiveCheck(site, report);
    return report;
}

}  // namespace Cli
