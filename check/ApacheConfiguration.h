#pragma once

#include "check/Finding.h"
#include "check/Site.h"

namespace SiteCheck {

// Whether this computer's Apache lets the site's .htaccess set its error
// page. Only where a DocumentRoot, Alias or UserDir of its configuration
// (Debian's layout under /etc/apache2, Fedora's under /etc/httpd) maps to
// the web root: the <Directory> sections that cover it must allow FileInfo,
// or Apache ignores .htaccess (None) or answers 500 (without FileInfo); the
// finding names the file and line to change. Where none maps to it, the one
// note about the host.
void CheckApacheConfiguration(const Site& site, Report& report);

}  // namespace SiteCheck
