#include "ui/main/StartCommand.h"

#include "core/ChangeReport.h"
#include "core/HtaccessFile.h"
#include "core/SiteSettings.h"
#include "platform/api/DesktopServices.h"

#include <QCoreApplication>

void RunStartCommand(DesktopServices& desktop, QObject* owner, const SiteSettings& settings)
{
    // Held until the box is closed: the way back stays open so long.
    HtaccessWrite written =
        WriteHtaccessUndoable(settings.LocalWebRoot(), settings.Users404PageText());
    const ChangeReport report = ReportOfChange(written.change);
    ReportBox box;
    box.headline = report.headline;
    box.pathLabel = report.fileLabel;
    box.path = report.file;
    box.lines = report.facts;
    box.details = report.details.join(u'\n');
    if (written.undo.Offered())
        box.extraButton = QCoreApplication::translate("StartCommand", "&Rückgängig machen");
    else
        box.lines.append(written.undo.WhyNotOffered());
    if (!desktop.ShowReport(owner, box))
        return;
    written.undo.Undo();
    desktop.MsgBox(owner, UndoneText(written.change.path, written.undo.HadOldFile()),
                   MsgBoxStyle::Information);
}
