#pragma once

#include "check/Site.h"

#include <QString>

#include <optional>
#include <vector>

namespace SiteCheck {

// One reference of the page, exactly as the page writes it.
struct LiveReference {
    QString text;             // e.g. "css/stil.css", "/bilder/logo.png", "#oben"
    bool stylesheet = false;  // loaded as a stylesheet, so it must come as text/css
};

// What the live check needs to know of the site: where it lies, which page
// answers for missing addresses, and what that page refers to.
struct LivePage {
    QString webRoot;                  // the site's root folder, served as the document root
    QString pageFile;                 // the page's full path inside webRoot
    std::optional<QString> baseHref;  // the page's <base href>, when it has one
    std::vector<LiveReference> references;
};

// The site's page as the live check takes it, its references and <base
// href> read by the link check's reader. A page that cannot be read gives
// no references; the live check then says why it did not run.
LivePage LivePageOf(const Site& site);

}  // namespace SiteCheck
