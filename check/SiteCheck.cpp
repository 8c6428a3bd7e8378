/*
 * Runs the whole site check: the 404 page's links, then the site's .htaccess, then the server
 * setup, each adding findings or notes to one Report. File errors from reading the page or
 * .htaccess are caught and become notes, so the later checks still run.
 */
#include "check/SiteCheck.h"

#include "check/HtaccessCheck.h"
#include "check/LinkCheck.h"
#include "check/ServerSetupCheck.h"
#include "core/ErrorDocumentDirective.h"
#include "util/WholeFile.h"

namespace SiteCheck {

Report CheckSite(const Site& site)
{
    Report report;
    // mid(1) drops the first character of the slashed path, since webRoot already ends with its
    // separator.
    const QString page = site.webRoot + SlashedPagePath(site.pagePath, site.convention).mid(1);
    try {
        const QByteArray bytes = QUASTSAMMLUNG::ReadWholeFile(page);
        // An empty read may mean an empty page or a missing one. The link check is skipped only
        // when the file does not exist, so an empty page is still checked.
        if (bytes.isEmpty() && !QUASTSAMMLUNG::FileExists(page))
            report.notes.push_back(
                QStringLiteral("Die Seite %1 fehlt; ihre Verweise sind nicht geprüft.")
                    .arg(site.pagePath));
        else
            CheckLinks(site, bytes, report);
    } catch (const QUASTSAMMLUNG::FileError& error) {
        report.notes.push_back(QStringLiteral("Die Verweise der Seite sind nicht geprüft: ")
                               + error.Description());
    }
    try {
        CheckHtaccess(QUASTSAMMLUNG::ReadWholeFile(site.webRoot + QStringLiteral(".htaccess")),
                      QStringLiteral(".htaccess"), report);
    } catch (const QUASTSAMMLUNG::FileError& error) {
        report.notes.push_back(QStringLiteral("Die .htaccess ist nicht geprüft: ")
                               + error.Description());
    }
    CheckServerSetup(site, report);
    return report;
}

}  // namespace SiteCheck
