#include "check/live/PrivateApacheConfig.h"

#include <QFile>

namespace SiteCheck {

namespace {

QByteArray Quoted(const QString& path)
{
    return '"' + QFile::encodeName(path) + '"';
}

// What every configuration of ours needs to start: its folder for run-time
// files, its pid file and its error log.
QByteArray Basics(const QString& folder, const QString& errorLog, const QStringList& modules)
{
    QByteArray config = "ServerRoot " + Quoted(folder) + "\n"
                        "DefaultRuntimeDir " + Quoted(folder) + "\n"
                        "PidFile " + Quoted(PidFilePath(folder)) + "\n"
                        "ErrorLog " + Quoted(errorLog) + "\n"
                        "LogLevel warn\n"
                        "ServerName 127.0.0.1\n";
    for (const QString& line : modules)
        config += QFile::encodeName(line) + '\n';
    return config;
}

}  // namespace

QString PidFilePath(const QString& folder)
{
    return folder + "/httpd.pid";
}

QString ErrorLogPath(const QString& folder)
{
    return folder + "/error.log";
}

bool FitsIntoConfig(const QString& path)
{
    return !path.contains('"') && !path.contains('\\') && !path.contains('\n')
        && !path.contains('\r') && !path.contains("${");
}

QByteArray PrivateApacheConfig(const PrivateServerSetup& setup)
{
    QByteArray config = Basics(setup.folder, ErrorLogPath(setup.folder), setup.modules);
    config += "Listen 127.0.0.1:" + QByteArray::number(setup.port) + "\n"
              "StartServers 1\n"
              "<IfModule mpm_prefork_module>\n"
              "    MinSpareServers 1\n"
              "    MaxSpareServers 2\n"
              "</IfModule>\n";
    // Without a table the server would not start with mod_mime loaded; an
    // empty one keeps it going where the system has none.
    config += "<IfModule mime_module>\n"
              "    TypesConfig " + Quoted(setup.mimeTypes.isEmpty() ? "/dev/null" : setup.mimeTypes) + "\n"
              "</IfModule>\n";
    config += "DocumentRoot " + Quoted(setup.webRoot) + "\n"
              "<Directory " + Quoted(setup.webRoot) + ">\n"
              "    AllowOverride All\n"
              "    Options -ExecCGI -Includes\n"
              "    <IfModule authz_core_module>\n"
              "        Require all granted\n"
              "    </IfModule>\n"
              "</Directory>\n";
    return config;
}

QByteArray DirectoryListingConfig(const QString& folder, const QStringList& modules)
{
    return Basics(folder, folder + "/listing.log", modules);
}

}  // namespace SiteCheck
