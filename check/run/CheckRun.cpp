/*
 * Builds the Site from the settings and runs the site check, then the live check of this platform
 * on the same report; Run gives nothing when the live check did not finish.
 */
#include "check/run/CheckRun.h"

#include "check/SiteCheck.h"

namespace SiteCheck {

Site SiteOf(const SiteSettings& settings)
{
    return {settings.LocalWebRoot(),
            settings.Users404PageText(),
            QUASTSAMMLUNG::PathConvention::Native(),
            {},
            {}};
}

CheckRun::CheckRun(QObject* parent) : QObject(parent) {}

CheckRun::~CheckRun() = default;

std::optional<Report> CheckRun::Run(const Site& site)
{
    Report report = CheckSite(site);
    if (!AddLiveCheck(site, report))
        return std::nullopt;
    return report;
}

}  // namespace SiteCheck
