/*
 * Holds the web root and the error page chosen inside it, storing the page as a path relative to
 * the root. A new root drops the page, so any stored page lies inside the current root.
 * IsReadyToStart turns true only once both are set.
 */
#include "core/SiteSettings.h"

#include "util/StringHelpers.h"

QString SiteSettings::None()
{
    return tr("(kein)");
}

QString SiteSettings::OutsideWebRootReason()
{
    return tr(
        "Die von Ihnen angegebene Datei liegt außerhalb des Pfades, welchen Sie als "
        "Hauptverzeichnis Ihrer lokalen Web-Seiten angegeben haben. Für eine korrekte "
        "Einbindung muss sich die betreffende Datei aber innerhalb Ihrer Struktur befinden.");
}

QString SiteSettings::PageFile(const QString& webRoot, const QString& pageText)
{
    // The page text starts with the separator that the root already ends with. So root "/srv/web/"
    // and text "/err/404.html" give "/srv/web/err/404.html".
    return webRoot + pageText.mid(1);
}

SiteSettings::SiteSettings(QUASTSAMMLUNG::PathConvention convention) : convention_(convention) {}

bool SiteSettings::SetLocalWebRoot(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    localWebRoot_ = QUASTSAMMLUNG::AddSeparator(folder, convention_.separator);
    users404Page_.reset();
    return true;
}

bool SiteSettings::AcceptErrorPage(const QString& fullPath)
{
    // Without a root there is no separator for the page path to start at.
    if (!localWebRoot_)
        return false;
    // For example, root "/srv/web/" has length 9, so "/srv/web/err.html" keeps "/err.html" from
    // index 8 on.
    const qsizetype rootLength = localWebRoot_->size();
    // Compares only the root-length prefix, using the convention's name case. A shorter fullPath
    // gives a shorter prefix, which cannot match.
    if (QStringView(fullPath).left(rootLength).compare(*localWebRoot_, convention_.nameCase) != 0)
        return false;
    // The page text keeps the root's final separator, as PageFile expects.
    users404Page_ = fullPath.mid(rootLength - 1);
    return true;
}

bool SiteSettings::IsReadyToStart() const
{
    return localWebRoot_ && users404Page_;
}

std::optional<QString> SiteSettings::Users404PageFile() const
{
    if (!localWebRoot_ || !users404Page_)
        return std::nullopt;
    return PageFile(*localWebRoot_, *users404Page_);
}
