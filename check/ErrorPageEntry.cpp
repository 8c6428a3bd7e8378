#include "check/ErrorPageEntry.h"

#include "check/ApacheLines.h"
#include "check/UrlReference.h"
#include "core/HtaccessRewrite.h"

namespace SiteCheck {

std::optional<ErrorPageEntry> Last404Entry(QByteArrayView htaccess)
{
    std::optional<ErrorPageEntry> last;
    ApacheLines::ForEachLine(htaccess, [&last](const ApacheLines::LogicalLine& line) {
        if (!IsOld404Directive(line.text))
            return;
        const QList<QByteArray> words = ApacheLines::Words(line.text);
        // A comment that mentions the directive is dropped by a rewrite but
        // sets nothing.
        if (words.isEmpty())
            return;
        ErrorPageEntry entry{line.number, {}, {}};
        if (words.size() > 2) {
            entry.target = QString::fromUtf8(words[2]);
            // Apache takes a target with a blank for a text to show, one
            // that begins with "/" for a path of the site.
            if (entry.target.startsWith(u'/') && !entry.target.contains(u' '))
                entry.file = UrlReference::FilePath(UrlReference::Resolved(u"/", entry.target));
        }
        last = entry;
    });
    return last;
}

}  // namespace SiteCheck
