/*
 * Opens documents through the desktop shell: either a help file looked up in the program folder or
 * the maker's home page. GetAppDir gives the folder with a trailing native separator, and
 * FindHelpFile appends each candidate name to it.
 */
#include "util/DocumentLauncher.h"

#include "platform/api/DesktopServices.h"
#include "util/MakerInfo.h"
#include "util/PathConvention.h"
#include "util/StringHelpers.h"
#include "util/WholeFile.h"

#include <QCoreApplication>

namespace QUASTSAMMLUNG {

namespace {

// The first help file found in the program's folder; empty when there is none.
QString FindHelpFile(DesktopServices& desktop)
{
    // hilfe.htm is tried before index.htm, and the first one that exists is used.
    for (const char* name : {"hilfe.htm", "index.htm"}) {
        const QString candidate = GetAppDir(desktop) + QLatin1String(name);
        if (FileExists(candidate))
            return candidate;
    }
    return {};
}

}  // namespace

void ShellOpen(DesktopServices& desktop, QObject* owner, const QString& document)
{
    desktop.ShellExecuteDocument(owner, document);
}

void ShowHtmlHelp(DesktopServices& desktop, QObject* owner)
{
    const QString helpFile = FindHelpFile(desktop);
    // When neither file exists, a notice is shown instead.
    if (helpFile.isEmpty()) {
        desktop.MsgBox(
            owner,
            QCoreApplication::translate("DocumentLauncher",
                                        "Die Online-Hilfe konnte leider nicht gefunden werden ..."),
            MsgBoxStyle::Information);
        return;
    }
    ShellOpen(desktop, owner, helpFile);
}

void OpenMakerHomePage(DesktopServices& desktop, QObject* owner)
{
    ShellOpen(desktop, owner, MakerInfo::HomePage);
}

QString GetAppDir(DesktopServices& desktop)
{
    return AddSeparator(desktop.AppPath(), PathConvention::Native().separator);
}

}  // namespace QUASTSAMMLUNG
