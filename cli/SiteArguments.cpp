/*
 * Turns the two command-line paths into SiteSettings, or throws a QUASTSAMMLUNG::Refusal tagged
 * with an errno. It refuses when the web root is no folder, the page is no file, or the page lies
 * outside the web root. When the page is missing, a second reading relative to the web root
 * suggests the file probably meant.
 */
#include "cli/SiteArguments.h"

#include "util/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace Cli {

namespace {

QString Absolute(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
}

QString Shown(const QString& path)
{
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

// The file in the web root that a page argument names when read from the
// web root instead of the current folder; empty when there is none.
QString MeantInsideWebRoot(const SiteSettings& settings, const QString& page)
{
    // Leading slashes are stripped so the path is appended to the web root rather than taken as
    // absolute. For example, root "/srv/www/" and "/fehler/404.htm" give
    // "/srv/www/fehler/404.htm".
    QString relative = QDir::fromNativeSeparators(page);
    while (relative.startsWith(u'/'))
        relative.remove(0, 1);
    const QString meant =
        QDir::toNativeSeparators(QDir::cleanPath(settings.LocalWebRoot() + relative));
    // AcceptErrorPage is non-const, so it runs on a copy and the caller's settings stay as they
    // were.
    SiteSettings inside(settings);
    return !relative.isEmpty() && inside.AcceptErrorPage(meant) && QFileInfo(meant).isFile()
        ? meant
        : QString();
}

}  // namespace

SiteSettings TakeSite(const QString& webRoot, const QString& page)
{
    const QString root = Absolute(webRoot);
    if (!QFileInfo(root).isDir())
        throw QUASTSAMMLUNG::Refusal(
            ENOTDIR, root,
            QStringLiteral("Das Web-Hauptverzeichnis %1 ist nicht vorhanden oder kein Ordner.")
                .arg(Shown(root)));
    SiteSettings settings;
    settings.SetLocalWebRoot(root);

    const QString file = Absolute(page);
    if (!QFileInfo(file).isFile()) {
        QString text = QStringLiteral("Die Fehlerseite %1 ist nicht vorhanden oder keine Datei.")
                           .arg(Shown(file));
        if (const QString meant = MeantInsideWebRoot(settings, page); !meant.isEmpty())
            text += QStringLiteral(
                        "\nGemeint ist wohl %1: Die Befehlszeile liest die Fehlerseite vom "
                        "aktuellen Ordner aus, nicht vom Web-Hauptverzeichnis.")
                        .arg(Shown(meant));
        throw QUASTSAMMLUNG::Refusal(ENOENT, file, text);
    }
    // This runs only after the file is known to exist, so a missing page is reported as missing
    // and not as outside the web root.
    if (!settings.AcceptErrorPage(file))
        throw QUASTSAMMLUNG::Refusal(
            EXDEV, file,
            SiteSettings::OutsideWebRootReason()
                + QStringLiteral("\nFehlerseite: %1\nWeb-Hauptverzeichnis: %2")
                      .arg(Shown(file), Shown(settings.LocalWebRoot())));
    return settings;
}

}  // namespace Cli
