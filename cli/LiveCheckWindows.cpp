#include "cli/SiteChecks.h"

namespace Cli {

// The live check runs a private Apache, which it starts on Linux only.
void AddLiveCheck(const SiteCheck::Site&, SiteCheck::Report& report)
{
    report.notes.push_back(
        QStringLiteral("Die Prüfung mit Apache auf diesem Rechner: unter Windows nicht geprüft."));
}

}  // namespace Cli
