#pragma once

#include "check/Finding.h"
#include "check/Site.h"
#include "core/SiteSettings.h"

namespace Cli {

// Everything the program checks about a site after a write and for
// --pruefen, in one report: the site check, then the live check where the
// system has it (Linux, with Apache installed). Runs the live check's
// server on the application's event loop until it is done. Never throws
// for what cannot be checked: that becomes a note.
SiteCheck::Report CheckSite(const SiteSettings& settings);

// The live check's part; where it does not apply, a note that says so.
void AddLiveCheck(const SiteCheck::Site& site, SiteCheck::Report& report);

}  // namespace Cli
