/*
 * On POSIX systems, runs the read-rights check and then the Apache-configuration check on the same
 * site, both adding to one report.
 */
#include "check/ApacheConfiguration.h"
#include "check/ReadRights.h"
#include "check/ServerSetupCheck.h"

namespace SiteCheck {

void CheckServerSetup(const Site& site, Report& report)
{
    CheckReadRights(site, report);
    CheckApacheConfiguration(site, report);
}

}  // namespace SiteCheck
