/*
 * Builds the LivePage of a site from its configured page: the file's path under the web root and,
 * when the file can be read, its base href and each reference, marked when it is a stylesheet.
 */
#include "check/live/LivePage.h"

#include "check/PageReferences.h"
#include "core/ErrorDocumentDirective.h"
#include "util/WholeFile.h"

namespace SiteCheck {

LivePage LivePageOf(const Site& site)
{
    LivePage page{site.webRoot,
                  site.webRoot + SlashedPagePath(site.pagePath, site.convention).mid(1),
                  std::nullopt,
                  {}};
    QByteArray bytes;
    try {
        bytes = QUASTSAMMLUNG::ReadWholeFile(page.pageFile);
    } catch (const QUASTSAMMLUNG::FileError&) {
        // An unreadable page comes back with no references; LiveCheck's own read of the file then
        // says why it cannot run.
        return page;
    }
    page.baseHref = BaseHref(bytes);
    const QString documentPath = QString::fromUtf8(PageUrlPath(site.pagePath, site.convention));
    for (const PageReference& reference : PageReferences(bytes, documentPath))
        page.references.push_back(
            {reference.text, reference.kind == PageReference::Kind::Stylesheet});
    return page;
}

}  // namespace SiteCheck
