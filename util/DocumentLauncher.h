#pragma once

#include <QString>

#include <cstdint>

class DesktopServices;

namespace QUASTSAMMLUNG {

// Asks the shell to open a document or address; show code 0 means normal.
void ShellOpen(DesktopServices& desktop, const QString& document, std::int16_t showCode);

// Opens path, else hilfe.htm, else index.htm from the program folder.
void ShowHtmlHelp(DesktopServices& desktop, const QString& path, bool announce);

void OpenMakerHomePage(DesktopServices& desktop);

// The program's folder with one trailing separator.
QString GetAppDir(DesktopServices& desktop);

}  // namespace QUASTSAMMLUNG
