#include "DocumentLauncher.h"

#include "DesktopServices.h"
#include "MakerInfo.h"
#include "PathConvention.h"
#include "StringHelpers.h"
#include "WholeFile.h"

namespace QUASTSAMMLUNG {

namespace {

constexpr std::int16_t NormalWindow = 1;

// The first help file found: the given path, then hilfe.htm, then
// index.htm in the program's folder; empty when there is none.
QString FindHelpFile(DesktopServices& desktop, const QString& path)
{
    if (!path.isEmpty() && FileExists(path))
        return path;
    for (const char* name : {"hilfe.htm", "index.htm"}) {
        const QString candidate = GetAppDir(desktop) + QLatin1String(name);
        if (FileExists(candidate))
            return candidate;
    }
    return {};
}

}  // namespace

void ShellOpen(DesktopServices& desktop, const QString& document, std::int16_t showCode)
{
    desktop.ShellExecuteDocument(QStringLiteral("Open"), document, showCode == 0 ? NormalWindow : showCode);
}

void ShowHtmlHelp(DesktopServices& desktop, const QString& path, bool announce)
{
    const QString helpFile = FindHelpFile(desktop, path);
    if (helpFile.isEmpty()) {
        desktop.MsgBox(QStringLiteral("Die Online-Hilfe konnte leider nicht gefunden werden ..."),
                       MsgBoxStyle::Information);
        return;
    }
    ShellOpen(desktop, helpFile, 0);
    if (announce)
        desktop.MsgBox(QStringLiteral("HTML-Hilfetext wurde an den Standard-Browser geschickt ..."),
                       MsgBoxStyle::Information);
}

void OpenMakerHomePage(DesktopServices& desktop)
{
    ShellOpen(desktop, QString::fromLatin1(MakerInfo::HomePage), 0);
}

QString GetAppDir(DesktopServices& desktop)
{
    return AddSeparator(desktop.AppPath(), PathConvention::Native().separator);
}

}  // namespace QUASTSAMMLUNG
