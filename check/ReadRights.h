#pragma once

#include "check/Finding.h"
#include "check/Site.h"

namespace SiteCheck {

// Whether the web server may reach the page: the web root and every folder
// down to the page searchable, the page and .htaccess readable, for the
// server's user or group, through an ACL entry, or for others. Each file it
// may not reach is named with the chmod (or setfacl) that helps.
void CheckReadRights(const Site& site, Report& report);

}  // namespace SiteCheck
