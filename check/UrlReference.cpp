/*
 * Follows the browser's reading of a URL written in a page. Cleaned strips whitespace, and FormOf
 * sorts the cleaned text into foreign, root-relative or relative. Resolved joins a reference that
 * is not foreign with the document's path and removes dot segments. FilePath turns that result
 * into a percent-decoded, site-relative file path. Callers clean first and classify before
 * resolving.
 */
#include "check/UrlReference.h"

#include <QByteArray>
#include <QStringList>

namespace SiteCheck::UrlReference {

namespace {

bool IsAsciiWhitespace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A scheme: a letter, then letters, digits, + - . up to a colon.
bool HasScheme(QStringView url)
{
    if (url.isEmpty() || !IsAsciiLetter(url[0]))
        return false;
    for (const QChar c : url.mid(1)) {
        if (c == u':')
            return true;
        if (!IsAsciiLetter(c) && !c.isDigit() && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    // Text with no colon is a path, not a scheme, so "stil.css" gives false.
    return false;
}

bool IsSlash(QChar c)
{
    return c == u'/' || c == u'\\';
}

// "." and "..", also percent-encoded, as the browser recognises them.
bool IsDot(QStringView segment)
{
    return segment == u"." || segment.compare(u"%2e", Qt::CaseInsensitive) == 0;
}

bool IsDotDot(QStringView segment)
{
    return segment == u".." || segment.compare(u".%2e", Qt::CaseInsensitive) == 0
        || segment.compare(u"%2e.", Qt::CaseInsensitive) == 0
        || segment.compare(u"%2e%2e", Qt::CaseInsensitive) == 0;
}

// A root-relative path without dot segments; a dot segment at the end
// leaves the folder with its slash.
QString WithoutDotSegments(QStringView path)
{
    QStringList kept;
    // mid(1) skips the leading slash: "/a/./b/../c/" splits into a, ., b, .., c and an empty last
    // segment, and gives "/a/c/".
    const QList<QStringView> segments = path.mid(1).split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const bool last = i + 1 == segments.size();
        if (IsDotDot(segments[i])) {
            // A .. at the root has nothing to remove and is dropped, so "/../x" becomes "/x".
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!IsDot(segments[i])) {
            kept.append(segments[i].toString());
            continue;
        }
        // A trailing dot segment still names a folder: "/a/b/.." keeps a and an empty segment,
        // giving "/a/".
        if (last)
            kept.append(QString());
    }
    return u'/' + kept.join(u'/');
}

}  // namespace

QString Cleaned(QStringView written)
{
    qsizetype begin = 0;
    qsizetype end = written.size();
    while (begin < end && IsAsciiWhitespace(written[begin]))
        ++begin;
    while (end > begin && IsAsciiWhitespace(written[end - 1]))
        --end;
    QString cleaned;
    cleaned.reserve(end - begin);
    // Only tabs and line breaks are removed inside; inner spaces and form feeds stay.
    for (const QChar c : written.sliced(begin, end - begin))
        if (c != u'\t' && c != u'\n' && c != u'\r')
            cleaned.append(c);
    return cleaned;
}

Form FormOf(QStringView cleaned)
{
    if (cleaned.isEmpty() || cleaned[0] == u'#' || HasScheme(cleaned))
        return Form::Foreign;
    // Either slash counts, so a leading pair of backslashes is foreign just as "//host" is.
    if (IsSlash(cleaned[0]))
        return cleaned.size() > 1 && IsSlash(cleaned[1]) ? Form::Foreign : Form::RootRelative;
    return Form::Relative;
}

QString Resolved(QStringView documentPath, QStringView cleaned)
{
    // The fragment is cut before the query is looked for, so a ? after # belongs to the fragment
    // and is dropped.
    const qsizetype fragment = cleaned.indexOf(u'#');
    const QStringView reference = fragment < 0 ? cleaned : cleaned.first(fragment);
    const qsizetype queryStart = reference.indexOf(u'?');
    QString path = (queryStart < 0 ? reference : reference.first(queryStart)).toString();
    const QStringView query = queryStart < 0 ? QStringView() : reference.sliced(queryStart);
    path.replace(u'\\', u'/');

    const qsizetype documentQuery = documentPath.indexOf(u'?');
    const QStringView document =
        documentQuery < 0 ? documentPath : documentPath.first(documentQuery);
    // An empty path, as in "?x=1", keeps the document's own path. A relative path is put after the
    // document's folder: "bild.png" from "/fehler/404.htm" gives "/fehler/bild.png".
    if (path.isEmpty())
        path = document.toString();
    else if (!path.startsWith(u'/'))
        path.prepend(document.first(document.lastIndexOf(u'/') + 1));
    return WithoutDotSegments(path) + query.toString();
}

QString FilePath(QStringView resolved)
{
    const qsizetype query = resolved.indexOf(u'?');
    const QStringView path = (query < 0 ? resolved : resolved.first(query)).mid(1);
    // Decoding the bytes as UTF-8 turns "%C3%A4" into "ä".
    return QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
}

}  // namespace SiteCheck::UrlReference
