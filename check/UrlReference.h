#pragma once

#include <QString>
#include <QStringView>

// How the browser reads a URL written in a page, for the site check.
namespace SiteCheck::UrlReference {

enum class Form {
    Foreign,       // empty, a fragment, a scheme (http:, data:, mailto:, ...) or //host
    RootRelative,  // starts with /
    Relative,      // resolved against the document's URL
};

// The URL as the browser parses it: ASCII whitespace at the ends and tabs
// and line breaks inside dropped.
QString Cleaned(QStringView written);

Form FormOf(QStringView cleaned);

// The root-relative URL the browser requests for a cleaned reference that is
// not foreign, from a document at documentPath (a root-relative URL path):
// dot segments removed, backslashes in the path read as slashes, the query
// kept and the fragment dropped.
QString Resolved(QStringView documentPath, QStringView cleaned);

// The site-relative file path that a resolved URL names: its path without
// the leading slash and the query, percent-decoded as UTF-8.
QString FilePath(QStringView resolved);

}  // namespace SiteCheck::UrlReference
