#pragma once

#include <QString>

class DesktopServices;
class QObject;

namespace QUASTSAMMLUNG {

// Asks the shell to open a document or address in a normal window.
void ShellOpen(DesktopServices& desktop, const QString& document);

// Opens hilfe.htm, else index.htm from the program folder, or says so in a
// message box over the window that asks (owner).
void ShowHtmlHelp(DesktopServices& desktop, QObject* owner);

void OpenMakerHomePage(DesktopServices& desktop);

// The program's folder with one trailing separator.
QString GetAppDir(DesktopServices& desktop);

}  // namespace QUASTSAMMLUNG
