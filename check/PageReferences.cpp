/*
 * Collects a page's references to its own site and resolves them. The page is parsed through
 * HtmlDocument and every node is visited in document order by an iterative walk. Each element's
 * href, src, poster, srcset and style attributes are gathered, and <style> contents are scanned
 * through CssReferences. Each entry is kept as written, with its line and kind, while the first
 * <base href> is set apart. After the walk, the base decides the resolution path, or leaves the
 * page with no references. References of a foreign form are dropped; the rest are resolved and
 * flagged relative unless a root-relative base anchors them.
 */
#include "check/PageReferences.h"

#include "check/CssReferences.h"
#include "check/HtmlDocument.h"
#include "check/UrlReference.h"

#include <QList>

#include <algorithm>
#include <climits>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <optional>

namespace SiteCheck {

namespace {

// A reference as the page writes it, before it is resolved.
struct Written {
    QString text;
    int line = 0;
    PageReference::Kind kind = PageReference::Kind::Other;
};

bool IsAsciiWhitespace(QChar c)
{
    // HTML's ASCII whitespace set, which leaves out the vertical tab.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool Named(const xmlChar* name, const char* wanted)
{
    // HTML element and attribute names are compared without regard to case.
    return xmlStrcasecmp(name, reinterpret_cast<const xmlChar*>(wanted)) == 0;
}

QString Content(const xmlNode* node)
{
    // For an attribute node this yields its value with entities resolved. The returned buffer
    // belongs to the caller, so it is freed here.
    xmlChar* const content = xmlNodeGetContent(node);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

const xmlAttr* FindAttribute(const xmlNode* element, const char* name)
{
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next)
        if (Named(attribute->name, name))
            return attribute;
    return nullptr;
}

QString Attribute(const xmlNode* element, const char* name)
{
    const xmlAttr* const attribute = FindAttribute(element, name);
    // A missing attribute yields an empty string; FindAttribute is what tells missing from empty.
    return attribute ? Content(reinterpret_cast<const xmlNode*>(attribute)) : QString();
}

int LineOf(const xmlNode* node)
{
    const long line = xmlGetLineNo(node);
    // xmlGetLineNo reports a negative number when it has no line; that becomes 0, and large values
    // are capped to fit an int.
    return line < 0 ? 0 : static_cast<int>(std::min<long>(line, INT_MAX));
}

bool IsStylesheetLink(const xmlNode* element)
{
    if (!Named(element->name, "link"))
        return false;
    const QString rel = Attribute(element, "rel");
    // rel is split on spaces and each token trimmed, so rel="alternate stylesheet" matches too.
    const QList<QStringView> tokens = QStringView(rel).split(u' ', Qt::SkipEmptyParts);
    return std::any_of(tokens.begin(), tokens.end(), [](QStringView token) {
        return token.trimmed().compare(u"stylesheet", Qt::CaseInsensitive) == 0;
    });
}

// The URLs of the image candidates: each is followed by its descriptors
// ("2x", "480w") up to the next comma outside parentheses.
QList<QString> SrcsetUrls(QStringView srcset)
{
    QList<QString> urls;
    qsizetype at = 0;
    const qsizetype end = srcset.size();
    // For example, "a.png 1x, b.png 2x" yields "a.png" and then "b.png". A URL may hold commas
    // inside it, but trailing ones end the candidate.
    while (at < end) {
        while (at < end && (IsAsciiWhitespace(srcset[at]) || srcset[at] == u','))
            ++at;
        const qsizetype start = at;
        while (at < end && !IsAsciiWhitespace(srcset[at]))
            ++at;
        QStringView url = srcset.sliced(start, at - start);
        // An empty URL can only come after trailing separators, so it ends the list.
        if (url.isEmpty())
            break;
        const bool endsCandidate = url.endsWith(u',');
        while (url.endsWith(u','))
            url.chop(1);
        urls.append(url.toString());
        // A URL closed by its own comma has no descriptors to skip.
        if (endsCandidate)
            continue;
        // A comma inside parentheses is part of a descriptor, so it does not end the candidate.
        for (bool inParentheses = false; at < end; ++at) {
            if (srcset[at] == u'(')
                inParentheses = true;
            else if (srcset[at] == u')')
                inParentheses = false;
            else if (srcset[at] == u',' && !inParentheses)
                break;
        }
    }
    return urls;
}

// Lines of CSS text before the offset; CR LF counts once.
int LinesBefore(QStringView css, qsizetype offset)
{
    int lines = 0;
    for (qsizetype i = 0; i < offset; ++i)
        if (css[i] == u'\n' || (css[i] == u'\r' && (i + 1 == css.size() || css[i + 1] != u'\n')))
            ++lines;
    return lines;
}

void AddCss(QStringView css, int line, std::vector<Written>& written)
{
    // Each CSS reference's line is the element's line plus the line breaks before its offset. Only
    // @import counts as a stylesheet.
    for (const CssReference& reference : CssReferences(css))
        written.push_back(
            {reference.text, line + LinesBefore(css, reference.offset),
             reference.import ? PageReference::Kind::Stylesheet : PageReference::Kind::Other});
}

// The element's references in document order; the first <base href> is
// kept apart, as it applies to the whole page.
void Collect(const xmlNode* element, std::vector<Written>& written, std::optional<QString>& base)
{
    const int line = LineOf(element);
    // A <style> element's contents are CSS, and its attributes are not read.
    if (Named(element->name, "style")) {
        AddCss(Content(element), line, written);
        return;
    }
    const bool isBase = Named(element->name, "base");
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        const xmlChar* const name = attribute->name;
        if (!Named(name, "href") && !Named(name, "src") && !Named(name, "poster")
            && !Named(name, "srcset") && !Named(name, "style"))
            continue;
        const QString value = Content(reinterpret_cast<const xmlNode*>(attribute));
        // Only the first <base> href is kept, and it never becomes a reference itself.
        if (isBase && Named(name, "href")) {
            if (!base)
                base = value;
        } else if (Named(name, "srcset")) {
            for (const QString& url : SrcsetUrls(value))
                written.push_back({url, line, PageReference::Kind::Other});
        } else if (Named(name, "style")) {
            AddCss(value, line, written);
        } else {
            // Only the href of a stylesheet <link> gets the Stylesheet kind; src and the rest are
            // Other.
            const bool stylesheet = Named(name, "href") && IsStylesheetLink(element);
            written.push_back(
                {value, line,
                 stylesheet ? PageReference::Kind::Stylesheet : PageReference::Kind::Other});
        }
    }
}

// The next node in document order, without recursion: a minified page may
// nest deeply.
const xmlNode* NextNode(const xmlNode* node)
{
    // Only element children are entered; attributes are read by Collect.
    if (node->type == XML_ELEMENT_NODE && node->children)
        return node->children;
    // Climbs until some ancestor has a next sibling. Reaching a parent that is not an element, the
    // document node, ends the walk.
    while (node && !node->next)
        node = node->parent && node->parent->type == XML_ELEMENT_NODE ? node->parent : nullptr;
    return node ? node->next : nullptr;
}

}  // namespace

std::optional<QString> BaseHref(QByteArrayView page)
{
    // Runs its own parse and walk. It returns the value even when empty, which tells a present
    // href from none.
    const HtmlDocument document(page);
    for (const xmlNode* node = document.FirstNode(); node; node = NextNode(node))
        if (node->type == XML_ELEMENT_NODE && Named(node->name, "base")
            && FindAttribute(node, "href"))
            return Attribute(node, "href");
    return std::nullopt;
}

std::vector<PageReference> PageReferences(QByteArrayView page, const QString& documentPath)
{
    std::vector<Written> written;
    std::optional<QString> base;
    const HtmlDocument document(page);
    for (const xmlNode* node = document.FirstNode(); node; node = NextNode(node))
        if (node->type == XML_ELEMENT_NODE)
            Collect(node, written, base);

    // A root-relative base gives every relative reference one place at any
    // depth; a relative one moves with the URL; one with a scheme or a host
    // sends every reference to that site, which may not be this one.
    QString from = documentPath;
    bool anchored = false;
    if (base) {
        const QString cleaned = UrlReference::Cleaned(*base);
        const UrlReference::Form form = UrlReference::FormOf(cleaned);
        // A base on another site sends every reference away, so none is checked. A base that
        // cleans to empty or starts with "#" is not treated that way and leaves from at
        // documentPath.
        if (form == UrlReference::Form::Foreign && !cleaned.isEmpty() && !cleaned.startsWith(u'#'))
            return {};
        if (form != UrlReference::Form::Foreign)
            from = UrlReference::Resolved(documentPath, cleaned);
        // Only a root-relative base makes the results the same at every depth. A relative base
        // still moves with the URL, so its references stay relative.
        anchored = form == UrlReference::Form::RootRelative;
    }

    std::vector<PageReference> references;
    references.reserve(written.size());
    for (Written& reference : written) {
        const QString cleaned = UrlReference::Cleaned(reference.text);
        const UrlReference::Form form = UrlReference::FormOf(cleaned);
        // Other sites, fragments, and data:, mailto: and javascript: URLs are not the site's.
        if (form == UrlReference::Form::Foreign)
            continue;
        const bool relative = form == UrlReference::Form::Relative && !anchored;
        // The text is moved out; written is not used after this loop.
        references.push_back({std::move(reference.text), reference.line, reference.kind,
                              UrlReference::Resolved(from, cleaned), relative});
    }
    return references;
}

}  // namespace SiteCheck
