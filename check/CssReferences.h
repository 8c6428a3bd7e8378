#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace SiteCheck {

// A URL that CSS text makes the browser load.
struct CssReference {
    QString text;          // escapes resolved
    qsizetype offset = 0;  // where url( or the @import string starts in the text
    bool import = false;   // a stylesheet named by @import
};

// The URLs in url(...) and after @import, read as the browser tokenises
// CSS: comments, quoted strings and escapes are no URLs, and a malformed
// url( is skipped to its closing parenthesis. libxml2 reads no CSS.
std::vector<CssReference> CssReferences(QStringView css);

}  // namespace SiteCheck
