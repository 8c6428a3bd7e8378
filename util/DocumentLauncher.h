#pragma once

#include <QString>

class DesktopServices;
class QObject;

namespace QUASTSAMMLUNG {

// Asks the shell to open a document or address in a normal window; when
// nothing can open it, the desktop says so over the window that asks (owner).
void ShellOpen(DesktopServices& desktop, QObject* owner, const QString& document);

// Opens hilfe.htm, else index.htm from the program folder, or says so in a
// message box over the window that asks (owner).
void ShowHtmlHelp(DesktopServices& desktop, QObject* owner);

void OpenMakerHomePage(DesktopServices& desktop, QObject* owner);

// The program's folder with one trailing separator.
QString GetAppDir(DesktopServices& desktop);

}  // namespace QUASTSAMMLUNG
