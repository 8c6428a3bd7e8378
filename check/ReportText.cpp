/*
 * Turns a Report into German text. Heading counts the findings by concern, OfFinding renders one
 * finding as a title line and two indented lines, and InOrder puts the site's findings before
 * those about this computer. OfReport joins the heading, the findings and the notes. Each part
 * already ends in LF, so joining the parts with another LF leaves one blank line between them.
 */
#include "check/ReportText.h"

#include <QLatin1StringView>
#include <QStringList>

#include <algorithm>

namespace SiteCheck::ReportText {

namespace {

constexpr QLatin1StringView Indent("  ");

QString Findings(qsizetype count)
{
    // Only exactly one takes the singular; Heading passes a count here only where it is above
    // zero.
    return count == 1 ? QStringLiteral("1 Befund") : QStringLiteral("%1 Befunde").arg(count);
}

}  // namespace

QString Heading(const Report& report)
{
    const auto site = std::count_if(report.findings.begin(), report.findings.end(),
                                    [](const Finding& f) { return f.concern == Concern::Site; });
    // Any finding whose concern is not Site is counted as being on this computer.
    const auto computer = static_cast<qsizetype>(report.findings.size()) - site;
    if (site == 0 && computer == 0)
        return QStringLiteral("Die Site-Prüfung hat nichts gefunden.");
    if (computer == 0)
        return QStringLiteral("Die Site-Prüfung hat %1 zur Site:").arg(Findings(site));
    if (site == 0)
        return QStringLiteral("Die Site-Prüfung hat %1 auf diesem Rechner:")
            .arg(Findings(computer));
    return QStringLiteral("Die Site-Prüfung hat %1 zur Site und %2 auf diesem Rechner:")
        .arg(Findings(site), QString::number(computer));
}

QString OfFinding(const Finding& finding)
{
    QString title = finding.name;
    if (finding.concern == Concern::ThisComputer)
        title += QStringLiteral(" (auf diesem Rechner)");
    if (!finding.where.isEmpty())
        title += QStringLiteral(": ") + finding.where;
    return title + u'\n' + Indent + finding.what + u'\n' + Indent + QStringLiteral("Abhilfe: ")
        + finding.remedy + u'\n';
}

std::vector<const Finding*> InOrder(const Report& report)
{
    std::vector<const Finding*> ordered;
    // Two passes over the findings keep each concern's findings in their found order. The pointers
    // refer into report, so they must not outlive it.
    for (const Concern concern : {Concern::Site, Concern::ThisComputer})
        for (const Finding& finding : report.findings)
            if (finding.concern == concern)
                ordered.push_back(&finding);
    return ordered;
}

QString OfNotes(const Report& report)
{
    if (report.notes.empty())
        return {};
    QString text = QStringLiteral("Hinweise:\n");
    for (const QString& note : report.notes)
        text += Indent + note + u'\n';
    return text;
}

QString OfReport(const Report& report)
{
    QStringList parts{Heading(report) + u'\n'};
    for (const Finding* finding : InOrder(report))
        parts.append(OfFinding(*finding));
    // OfNotes gives an empty string without notes, but appending it would still add a blank part
    // after the join.
    if (!report.notes.empty())
        parts.append(OfNotes(report));
    return parts.join(u'\n');
}

}  // namespace SiteCheck::ReportText
