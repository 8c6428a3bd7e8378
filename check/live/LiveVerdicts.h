#pragma once

#include "check/Finding.h"
#include "check/live/DirectiveCatalog.h"
#include "check/live/HttpAnswer.h"
#include "check/live/LivePage.h"
#include "check/live/RequestPlan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace SiteCheck {

// One request of the live check and what came of it.
struct Exchange {
    PlannedRequest request;
    HttpAnswer answer;       // the last answer, after redirects within the site
    Redirect redirect;       // where that answer leads
    QByteArray finalTarget;  // the address that gave it
    QStringList logLines;    // what the server logged meanwhile
};

// True when the server met directives it did not know: telling a misspelling
// from a module missing here takes the catalog of directives.
bool MetUnknownDirectives(const std::vector<Exchange>& exchanges);

// What the server's answers say about the site: the missing address (the
// first exchange) must answer 404 with exactly the page's bytes, each
// reference 200, stylesheets as text/css. A 500 is reported once per cause,
// with the line of the error log that explains it.
Report JudgeAnswers(const LivePage& page, const QByteArray& pageBytes,
                    const std::vector<Exchange>& exchanges, const DirectiveCatalog& catalog);

// The note of a live check that did not run, with the reason.
QString NotDoneNote(const QString& why);

}  // namespace SiteCheck
