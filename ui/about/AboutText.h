#pragma once

#include <QString>

class DesktopServices;

// The about dialog's text: program name, slogan and version, the notice
// line with the current year, terms of use, the invitation to register with
// its three benefits, the appeal and the maker's web address. Lines are
// broken by single CR characters, as the dialog's label caption holds them.
QString BuildAboutText(DesktopServices& desktop);
