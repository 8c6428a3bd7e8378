#pragma once

#include "check/Finding.h"
#include "core/SiteSettings.h"

#include <QString>

#include <optional>

namespace Cli {

// Whether the web root's .htaccess already gives Apache this page for 404,
// as Apache reads it: its last line that sets a 404 page names the page's
// file. Either a line that says so, or a finding about the site that says
// what Apache shows instead and how to enter the page.
struct NamedPage {
    QString confirmation;
    std::optional<SiteCheck::Finding> finding;
};

// Throws QUASTSAMMLUNG::FileError when the .htaccess cannot be read.
NamedPage ReadNamedPage(const SiteSettings& settings);

}  // namespace Cli
