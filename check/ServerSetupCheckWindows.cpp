#include "check/ServerSetupCheck.h"

namespace SiteCheck {

// Windows has no POSIX read rights, and its Apache, if any, is not the one
// the site is uploaded to.
void CheckServerSetup(const Site&, Report& report)
{
    report.notes.push_back(
        QStringLiteral("Leserechte und Apache-Einstellungen: unter Windows nicht geprüft."));
    report.notes.push_back(HostNote());
}

}  // namespace SiteCheck
