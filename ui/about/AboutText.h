#pragma once

#include <QString>

class DesktopServices;

// The about dialog's text: program name, slogan and version, the notice
// line with the current year, terms of use, the invitation to register with
// its three benefits, the appeal and the maker's web address, in paragraphs
// with line breaks as a label shows them.
QString BuildAboutText(DesktopServices& desktop);
