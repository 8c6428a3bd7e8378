#pragma once

namespace Cli {

// The program without a window, for scripts, servers without a desktop and
// a site's CI:
//   seitenlotse [--pruefen] WEB-HAUPTVERZEICHNIS FEHLERSEITE
// writes the .htaccess as "&Start" does (with --pruefen, writes nothing and
// tells whether it already names the page), checks the site, and prints
// what the window would show; --help and --version too. Makes its own
// QCoreApplication, so that no display is needed and no GUI plugin is
// loaded, and returns the exit code (cli/ExitCode.h).
int RunCommandLine(int argc, char* argv[]);

}  // namespace Cli
