/*
 * Turns a page's references into the requests of the live check, and tells where a redirect in an
 * answer leads. References are resolved at the missing address on a made-up origin, as a browser
 * resolves them when the error page is shown there. Only those that stay on that origin are kept,
 * each encoded target once. Each is also resolved from the page's own address, so the plan records
 * whether the depth changes where it leads. WhereRedirectLeads resolves a Location against the
 * private server's address.
 */
#include "check/live/RequestPlan.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace SiteCheck {

namespace {

// Stands for the site's own server: no reference of a real page names it.
const QUrl& Origin()
{
    static const QUrl origin("http://seitenlotse.invalid/");
    return origin;
}

bool IsOwnSite(const QUrl& url)
{
    return url.isValid() && url.scheme() == Origin().scheme() && url.host() == Origin().host()
        && url.port() == -1 && url.userInfo().isEmpty();
}

// A reference as a browser reads it: spaces and control characters around
// it and tabs and line breaks within it dropped, and a backslash before the
// query taken for a slash.
QUrl AsBrowserReadsIt(const QString& text)
{
    QString cleaned;
    for (const QChar c : text)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c;
    // Example: " \n /a.css " becomes "/a.css".
    while (!cleaned.isEmpty() && cleaned.front().unicode() <= 0x20)
        cleaned.remove(0, 1);
    while (!cleaned.isEmpty() && cleaned.back().unicode() <= 0x20)
        cleaned.chop(1);
    const qsizetype queryOrFragment = cleaned.indexOf(QRegularExpression("[?#]"));
    // Only before the first ? or #: "a\b?x=\y" becomes "a/b?x=\y".
    for (qsizetype i = 0; i < (queryOrFragment < 0 ? cleaned.size() : queryOrFragment); ++i)
        if (cleaned[i] == '\\')
            cleaned[i] = '/';
    return QUrl(cleaned, QUrl::TolerantMode);
}

QUrl Resolved(const QUrl& document, const std::optional<QString>& baseHref, const QString& text)
{
    // A relative base href is itself resolved against the document first, as a browser does.
    const QUrl base = baseHref ? document.resolved(AsBrowserReadsIt(*baseHref)) : document;
    return base.resolved(AsBrowserReadsIt(text));
}

QByteArray Target(const QUrl& url)
{
    return url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
}

QUrl AddressOf(const QByteArray& path)
{
    return Origin().resolved(QUrl::fromEncoded(path));
}

}  // namespace

QByteArray MissingAddress()
{
    return "/seitenlotse-pruefung/ordner/unterordner/gibt-es-nicht.htm";
}

std::vector<PlannedRequest> PlanRequests(const LivePage& page)
{
    const QUrl missing = AddressOf(MissingAddress());
    QUrl pageAddress = Origin();
    // Web root /srv/site and page /srv/site/fehler/404.html give "/fehler/404.html"; DecodedMode
    // takes the path's characters literally, so QUrl encodes them.
    pageAddress.setPath('/' + QDir(page.webRoot).relativeFilePath(page.pageFile),
                        QUrl::DecodedMode);

    std::vector<PlannedRequest> plan{{MissingAddress(), std::nullopt, {}}};
    QSet<QByteArray> planned{MissingAddress()};
    for (const LiveReference& reference : page.references) {
        // Empty and fragment-only references lead to the page itself.
        if (reference.text.trimmed().isEmpty() || reference.text.trimmed().startsWith('#'))
            continue;
        const QUrl there = Resolved(missing, page.baseHref, reference.text);
        // A reference that resolves to the missing address is the page naming its own address.
        if (!IsOwnSite(there) || there.path() == missing.path())
            continue;
        const QByteArray target = Target(there);
        // The first reference with a target wins; later ones with the same target are dropped.
        if (planned.contains(target))
            continue;
        planned.insert(target);
        const QUrl fromPage = Resolved(pageAddress, page.baseHref, reference.text);
        // Example: "bild.png" resolves into the missing address's deepest folder but gives
        // "/bild.png" from a page at "/404.htm"; the paths differ, so dependsOnDepth is true.
        plan.push_back(
            {target, reference,
             fromPage.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment),
             fromPage.path() != there.path()});
    }
    return plan;
}

Redirect WhereRedirectLeads(const QByteArray& target, const HttpAnswer& answer, quint16 port)
{
    static const int redirects[] = {301, 302, 303, 307, 308};
    // Only these statuses with a Location count; a 301 without one is no redirect.
    if (std::find(std::begin(redirects), std::end(redirects), answer.status) == std::end(redirects)
        || answer.location.isEmpty())
        return {};
    QUrl here;
    here.setScheme("http");
    here.setHost("127.0.0.1");
    here.setPort(port);
    const QUrl requested = here.resolved(QUrl::fromEncoded(target));
    // A relative Location is resolved against the full requested address: "../x" after "/a/b/c"
    // gives "/a/x".
    const QUrl there = requested.resolved(QUrl::fromEncoded(answer.location.trimmed()));
    const QByteArray thereTarget = Target(there);
    if (there.scheme() == "http" && there.host() == here.host() && there.port() == port)
        return {RedirectKind::WithinSite, thereTarget};
    // Same path and query but another scheme, host or port, such as an https address.
    if (thereTarget == target)
        return {RedirectKind::SameAddressElsewhere, thereTarget};
    return {RedirectKind::Elsewhere, thereTarget};
}

}  // namespace SiteCheck
