#pragma once

namespace Cli {

// What the command line's exit code tells a script. Notes, findings about
// this computer and a check that could not run do not change it.
enum ExitCode : int {
    Done = 0,          // written (or checked), and the check found nothing about the site
    SiteFindings = 1,  // written (or checked), and the check found something about the site
    Refused = 2,       // nothing written: the arguments or the files do not allow it
    Failed = 3,        // a read or write failed, or memory ran out
    WrongUsage = 64,   // EX_USAGE of sysexits.h
};

}  // namespace Cli
