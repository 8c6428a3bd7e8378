#include "check/run/CheckRun.h"

namespace SiteCheck {

// The live check runs a private Apache, which it starts on Linux only.
bool CheckRun::AddLiveCheck(const Site&, Report& report)
{
    report.notes.push_back(
        QStringLiteral("Die Prüfung mit Apache auf diesem Rechner: unter Windows nicht geprüft."));
    return true;
}

void CheckRun::Cancel() {}

}  // namespace SiteCheck
