#pragma once

#include "check/live/HttpAnswer.h"
#include "check/live/LivePage.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace SiteCheck {

// A missing address three folders deep: where relative references of the
// error page go wrong, as they do for a visitor who mistyped a deep link.
QByteArray MissingAddress();

// One request of the live check.
struct PlannedRequest {
    QByteArray target;                       // path and query as sent, percent-encoded
    std::optional<LiveReference> reference;  // none for the missing address
    QString fromPage;                        // the reference resolved from the page's own address
    bool dependsOnDepth = false;             // it leads elsewhere from the missing address
};

// The missing address first, then each reference of the page that leads to
// the site itself, once, resolved as a browser resolves it at the missing
// address (after the page's <base href>, when it has one). References to
// other hosts or schemes, fragments and references to the page itself are
// left out.
std::vector<PlannedRequest> PlanRequests(const LivePage& page);

// Where a redirect leads, seen from the private server.
enum class RedirectKind {
    None,                  // no redirect
    WithinSite,            // to another address of the site: target
    SameAddressElsewhere,  // to the same path on another scheme, host or port (https, www.)
    Elsewhere,             // to another server
};

struct Redirect {
    RedirectKind kind = RedirectKind::None;
    QByteArray target;
};

// Where the answer to a request for target on the private server at port
// sends the browser.
Redirect WhereRedirectLeads(const QByteArray& target, const HttpAnswer& answer, quint16 port);

}  // namespace SiteCheck
