#pragma once

#include "check/Finding.h"
#include "check/Site.h"

namespace SiteCheck {

// What the web server needs beyond the site's text: the right to read what
// it must reach, and, on this computer, a configuration that lets it read
// the site's .htaccess. Each system builds its own; where a part does not
// apply, a note says so.
void CheckServerSetup(const Site& site, Report& report);

// The one line for a site that no Apache of this computer serves: the host
// it is uploaded to must let Apache read its .htaccess.
inline QString HostNote()
{
    return QStringLiteral(
        "Beim Anbieter muss der Web-Server für dieses Verzeichnis „AllowOverride FileInfo“ "
        "erlauben, sonst wirkt die .htaccess dort nicht.");
}

}  // namespace SiteCheck
