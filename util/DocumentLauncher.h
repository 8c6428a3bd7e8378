#pragma once

#include <QString>

class DesktopServices;

namespace QUASTSAMMLUNG {

// Asks the shell to open a document or address in a normal window.
void ShellOpen(DesktopServices& desktop, const QString& document);

// Opens hilfe.htm, else index.htm from the program folder, or says that
// there is no help.
void ShowHtmlHelp(DesktopServices& desktop);

void OpenMakerHomePage(DesktopServices& desktop);

// The program's folder with one trailing separator.
QString GetAppDir(DesktopServices& desktop);

}  // namespace QUASTSAMMLUNG
