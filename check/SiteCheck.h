#pragma once

#include "check/Finding.h"
#include "check/Site.h"

namespace SiteCheck {

// Checks whether a visitor will see the page for a 404: the page's links at
// any depth, the rest of .htaccess as Apache reads it, and, where the system
// has them, the read rights of what the server must reach and this
// computer's Apache configuration. Never throws: what cannot be checked
// becomes a note.
Report CheckSite(const Site& site);

}  // namespace SiteCheck
