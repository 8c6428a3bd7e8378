/*
 * Writes the web root's .htaccess for the chosen error page, keeping a handle that can undo the
 * write, then checks the written site behind a progress dialog whose cancel stops the run. When a
 * check report comes back, the change report and the check results fill one report box. The box
 * either offers the way back as an extra button or lists why it cannot. Taking it undoes the
 * write, and a message tells of it.
 */
#include "ui/main/StartCommand.h"

#include "check/run/CheckRun.h"
#include "core/ChangeReport.h"
#include "core/HtaccessFile.h"
#include "core/SiteSettings.h"
#include "platform/api/DesktopServices.h"
#include "ui/main/CheckInBox.h"

#include <QCoreApplication>

namespace {

// Both checks of the written site, with a progress dialog that lets the
// user cancel the live check; none when the program ends meanwhile.
std::optional<SiteCheck::Report> CheckWrittenSite(DesktopServices& desktop, QObject* owner,
                                                  const SiteSettings& settings)
{
    // The run lives on this stack frame, so both lambdas that capture it or the progress dialog by
    // reference are only valid until Run returns.
    SiteCheck::CheckRun run;
    const std::unique_ptr<ProgressDialog> progress = desktop.CreateProgressDialog(
        owner,
        QCoreApplication::translate("StartCommand",
                                    "Die Site wird mit einem eigenen Apache auf diesem Rechner "
                                    "geprüft …"),
        [&run] { run.Cancel(); });
    // With the run as its context, the connection ends when the run is destroyed.
    QObject::connect(&run, &SiteCheck::CheckRun::Progress, &run,
                     [&progress](int done, int total) { progress->SetProgress(done, total); });
    return run.Run(SiteCheck::SiteOf(settings));
}

}  // namespace

void RunStartCommand(DesktopServices& desktop, QObject* owner, const SiteSettings& settings)
{
    // Held until the box is closed: the way back stays open so long.
    HtaccessWrite written =
        WriteHtaccessUndoable(settings.LocalWebRoot(), settings.Users404PageText());
    const std::optional<SiteCheck::Report> found = CheckWrittenSite(desktop, owner, settings);
    // No report means the program is ending, so no box follows.
    if (!found)
        return;
    const ChangeReport report = ReportOfChange(written.change);
    ReportBox box;
    box.headline = report.headline;
    box.pathLabel = report.fileLabel;
    box.path = report.file;
    box.lines = report.facts;
    box.details = report.details.join(u'\n');
    // Either the box gets the undo button, or one more line explains why there is none.
    if (written.undo.Offered())
        box.extraButton = QCoreApplication::translate("StartCommand", "&Rückgängig machen");
    else
        box.lines.append(written.undo.WhyNotOffered());
    AddCheckToBox(*found, box);
    // A false return is taken as the box closing without the way back, so the written file stays.
    if (!desktop.ShowReport(owner, box))
        return;
    written.undo.Undo();
    desktop.MsgBox(owner, UndoneText(written.change.path, written.undo.HadOldFile()),
                   MsgBoxStyle::Information);
}
