#pragma once

#include "util/PathConvention.h"

#include <QString>

namespace SiteCheck {

// What the site check looks at: the web root and the page that answers 404,
// as the settings hold them, and where this computer keeps what the web
// server reads besides the site.
struct Site {
    QString webRoot;   // absolute, ending with the convention's separator
    QString pagePath;  // site-relative, e.g. "/fehler/404.htm" by the convention
    QUASTSAMMLUNG::PathConvention convention = QUASTSAMMLUNG::PathConvention::Native();

    // The folder of this computer's Apache configuration; empty: /etc/apache2
    // (Debian's layout), else /etc/httpd (Fedora's).
    QString apacheConfiguration;
    // The group the web server runs as; empty: www-data (Debian, Ubuntu),
    // apache (Fedora) or http (Arch), whichever this computer has. A user of
    // that name counts as the server's user.
    QString serverGroup;
};

}  // namespace SiteCheck
