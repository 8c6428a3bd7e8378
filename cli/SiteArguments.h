#pragma once

#include "core/SiteSettings.h"

#include <QString>

namespace Cli {

// The web root and the page as the command line names them, made absolute
// against the current folder and cleaned ("..", "." and doubled separators
// resolved), and judged by the rules of the window's choosers: the web root
// an existing folder, the page a file strictly inside it. The settings hold
// both as the window would. Throws QUASTSAMMLUNG::Refusal, naming what is
// wrong; for a page that is missing but exists relative to the web root (as
// the window's label shows it, "/fehler/404.htm"), the refusal says which
// file was probably meant.
SiteSettings TakeSite(const QString& webRoot, const QString& page);

}  // namespace Cli
