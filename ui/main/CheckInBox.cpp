#include "ui/main/CheckInBox.h"

#include "check/ReportText.h"
#include "platform/api/DesktopServices.h"

#include <QCoreApplication>

namespace {

// So many stay readable in a box that fits on the screen.
constexpr std::size_t FindingsInTheBox = 10;

QString WithoutLastLineEnd(const QString& text)
{
    return text.endsWith(u'\n') ? text.chopped(1) : text;
}

}  // namespace

void AddCheckToBox(const SiteCheck::Report& report, ReportBox& box)
{
    namespace ReportText = SiteCheck::ReportText;
    const std::vector<const SiteCheck::Finding*> findings = ReportText::InOrder(report);
    // Each part after an empty line, as on the command line: the lines of a
    // finding wrap in the box, and only the gaps keep the findings apart.
    box.lines.append(QString());
    box.lines.append(ReportText::Heading(report));
    QStringList further;
    for (std::size_t index = 0; index < findings.size(); ++index) {
        const QString text = WithoutLastLineEnd(ReportText::OfFinding(*findings[index]));
        if (index < FindingsInTheBox)
            box.lines.append({QString(), text});
        else
            further.append(text);
    }
    if (!further.isEmpty())
        box.lines.append(
            {QString(),
             QCoreApplication::translate("StartCommand", "… und %1 weitere in den Details.")
                 .arg(further.size())});
    if (!report.notes.empty())
        box.lines.append({QString(), WithoutLastLineEnd(ReportText::OfNotes(report))});
    if (!further.isEmpty()) {
        const QString text = QCoreApplication::translate(
                                 "StartCommand", "Weitere Befunde der Site-Prüfung, ab dem elften:")
            + QStringLiteral("\n\n") + further.join(QStringLiteral("\n\n"));
        box.details = box.details.isEmpty() ? text : box.details + QStringLiteral("\n\n") + text;
    }
    if (report.HasSiteFindings())
        box.icon = ReportBox::Icon::Warning;
}
