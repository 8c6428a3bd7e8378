#pragma once

#include <QString>

#include <vector>

namespace SiteCheck {

// Whom a finding concerns: the site itself travels with it to every host;
// this computer's server setup does not, so it never counts against the site.
enum class Concern {
    Site,
    ThisComputer,
};

// One thing the site check found, reported as lintian does: a short name,
// where it is, why it matters and what to change. Texts are German.
struct Finding {
    QString name;  // short and stable, e.g. "relativer-verweis"
    Concern concern = Concern::Site;
    QString where;   // file and line, or the text that identifies the place
    QString what;    // what is wrong and why it matters, one or two sentences
    QString remedy;  // what the user can do
};

// What a check run produced: findings, and notes that are no findings (a
// check that could not run or does not apply here, a reminder about the
// host); notes never change the outcome.
struct Report {
    std::vector<Finding> findings;
    std::vector<QString> notes;

    bool HasSiteFindings() const
    {
        for (const Finding& finding : findings)
            if (finding.concern == Concern::Site)
                return true;
        return false;
    }
};

}  // namespace SiteCheck
