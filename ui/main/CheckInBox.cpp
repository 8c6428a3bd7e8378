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
    box.lines.append(QString());
    box.lines.append(ReportText::Heading(report));
    QStringList further;
    for (std::size_t index = 0; index < findings.size(); ++index) {
        const QString text = WithoutLastLineEnd(ReportText::OfFinding(*findings[index]));
        if (index < FindingsInTheBox)
            box.lines.append(text);
        else
            further.append(text);
    }
    if (!further.isEmpty())
        box.lines.append(
            QCoreApplication::translate("StartCommand", "… und %1 weitere in den Details.")
                .arg(further.size()));
    if (!report.notes.empty())
        box.lines.append(WithoutLastLineEnd(ReportText::OfNotes(report)));
    if (!further.isEmpty()) {
        further.prepend(QCoreApplication::translate(
            "StartCommand", "Weitere Befunde der Site-Prüfung, ab dem elften:"));
        box.details = box.details.isEmpty()
            ? further.join(u'\n')
            : box.details + QStringLiteral("\n\n") + further.join(u'\n');
    }
    if (report.HasSiteFindings())
        box.icon = ReportBox::Icon::Warning;
}
