#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace SiteCheck {

// The page that a .htaccess gives Apache for 404: its last line that sets
// one, as Apache reads lines and directives; a later line overrides an
// earlier one, and a comment sets nothing.
struct ErrorPageEntry {
    int line = 0;    // counted from 1
    QString target;  // its second argument as Apache takes it, quotes dropped
    // The site-relative file Apache shows, e.g. "fehler/404.htm",
    // percent-decoded and with dot segments resolved; empty where the target
    // is no local path (a text, a URL elsewhere, or none), which Apache
    // shows as it is or sends the visitor to.
    QString file;
};

std::optional<ErrorPageEntry> Last404Entry(QByteArrayView htaccess);

}  // namespace SiteCheck
