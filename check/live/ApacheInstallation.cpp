/*
 * Finds an installed Apache and gathers what a private check server needs from it. The first
 * executable among the given binaries decides the layout by its file name: apache2 means Debian's
 * /etc/apache2, and any other name means Fedora's /etc/httpd. For that layout it reads the module
 * lines twice, once for the check and once for all modules. It reads the server's user from
 * envvars or httpd.conf, falling back to www-data or apache.
 */
#include "check/live/ApacheInstallation.h"

#include "check/live/ApacheModules.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace SiteCheck {

namespace {

// The first match's text in the file, or the fallback.
QString Setting(const QString& file, const QRegularExpression& pattern, const QString& fallback)
{
    QFile text(file);
    if (!text.open(QIODevice::ReadOnly))
        return fallback;
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(text.readAll()));
    // Each pattern must capture the value in its first group. An unreadable file or no match gives
    // the fallback.
    return match.hasMatch() ? match.captured(1) : fallback;
}

}  // namespace

QStringList DefaultApacheBinaries()
{
    return {"/usr/sbin/apache2", "/usr/sbin/httpd"};
}

std::optional<ApacheInstallation> FindApache(const QStringList& binaries)
{
    for (const QString& binary : binaries) {
        const QFileInfo info(binary);
        if (!info.isFile() || !info.isExecutable())
            continue;
        ApacheInstallation apache;
        apache.binary = binary;
        // Empty when /etc/mime.types is absent.
        apache.mimeTypes = QFileInfo::exists("/etc/mime.types") ? "/etc/mime.types" : QString();
        if (info.fileName() == "apache2") {
            const QString modules = "/etc/apache2/mods-available";
            apache.checkModules = DebianModuleLines(modules, ModuleChoice::ForTheCheck);
            apache.allModules = DebianModuleLines(modules, ModuleChoice::Everything);
            // Matches a line such as export APACHE_RUN_USER=www-data, quoted or not, and captures
            // the name up to a quote or space.
            static const QRegularExpression user(R"(^\s*export\s+APACHE_RUN_USER=["']?([^"'\s]+))",
                                                 QRegularExpression::MultilineOption);
            apache.serverUser = Setting("/etc/apache2/envvars", user, "www-data");
        } else {
            const QString root = "/etc/httpd";
            apache.checkModules = FedoraModuleLines(root, ModuleChoice::ForTheCheck);
            apache.allModules = FedoraModuleLines(root, ModuleChoice::Everything);
            static const QRegularExpression user(
                R"(^\s*User\s+["']?([^"'\s]+))",
                QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
            apache.serverUser = Setting(root + "/conf/httpd.conf", user, "apache");
        }
        // Only the first installed binary is read; later ones are not looked at.
        return apache;
    }
    return std::nullopt;
}

}  // namespace SiteCheck
