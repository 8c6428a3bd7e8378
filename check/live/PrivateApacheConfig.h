#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace SiteCheck {

// A configuration of our own for a private Apache that serves one web root
// on the loopback address, in a folder of its own that holds its pid file
// and logs. It reads the site's .htaccess files as a host's server does
// (AllowOverride All) and runs none of the site's programs.
struct PrivateServerSetup {
    QString folder;
    QString webRoot;
    quint16 port = 0;
    QStringList modules;  // LoadModule lines
    QString mimeTypes;    // the system's table of media types, or empty
};

// Where the server of this folder writes its process id and its errors.
QString PidFilePath(const QString& folder);
QString ErrorLogPath(const QString& folder);

// False for a path that a configuration cannot hold as it is (quotes,
// backslashes, line breaks, "${" that Apache would expand).
bool FitsIntoConfig(const QString& path);

QByteArray PrivateApacheConfig(const PrivateServerSetup& setup);

// A configuration that only loads these modules, for listing the
// directives they know (apache2 -L); it serves nothing.
QByteArray DirectoryListingConfig(const QString& folder, const QStringList& modules);

}  // namespace SiteCheck
