#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace SiteCheck {

// A reference of a page to a file of its own site, as the browser loads or
// follows it: href, src, srcset, poster, and url(...) and @import in style
// attributes and <style> elements. References to other sites, fragments and
// data:, mailto: or javascript: URLs are not the site's and are left out.
struct PageReference {
    enum class Kind {
        Stylesheet,  // <link rel="stylesheet"> and @import: the browser wants text/css
        Other,
    };

    QString text;  // as the page writes it, entities and CSS escapes resolved
    int line = 0;  // where its tag ends; libxml2 counts up to 65535
    Kind kind = Kind::Other;
    // The URL path the browser requests, with its query, resolved against the
    // page's URL and its <base href>, e.g. "/fehler/css/stil.css".
    QString resolved;
    // True when the resolved path depends on the URL the page is shown at:
    // a relative reference that no root-relative <base href> anchors.
    bool relative = false;
};

// The page's references to its own site, resolved as the browser resolves
// them when the page is shown at documentPath, a URL path such as
// "/fehler/404.htm" or, for what a visitor of a missing URL gets,
// "/a/b/c/fehlt.htm". A page without a declared encoding that is not valid
// UTF-8 is read as Latin-1 where it is not.
std::vector<PageReference> PageReferences(QByteArrayView page, const QString& documentPath);

// The page's <base href> as it writes it, entities resolved, when it has
// one; the first counts, as in PageReferences.
std::optional<QString> BaseHref(QByteArrayView page);

}  // namespace SiteCheck
