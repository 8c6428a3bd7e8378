#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace SiteCheck {

// The Apache httpd installed on this computer, as far as a private server of
// the check needs it. Its files are only read, never changed.
struct ApacheInstallation {
    QString binary;
    QStringList checkModules;  // LoadModule lines of the check's server, in load order
    QStringList allModules;    // every installed module, to learn which module has a directive
    QString serverUser;        // the account the system's own server runs as, e.g. "www-data"
    QString mimeTypes;         // the system's table of media types; empty when there is none
};

// Where Debian and Fedora install the server.
QStringList DefaultApacheBinaries();

// The first of these binaries that is installed, read in Debian's layout
// (apache2, /etc/apache2) or Fedora's (httpd, /etc/httpd); none when none is.
std::optional<ApacheInstallation> FindApache(const QStringList& binaries = DefaultApacheBinaries());

}  // namespace SiteCheck
