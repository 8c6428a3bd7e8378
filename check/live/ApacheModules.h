#pragma once

#include <QString>
#include <QStringList>

namespace SiteCheck {

// Which installed modules a private server loads: for the check, every
// module a site's .htaccess may use except those that would run the site's
// code or hand requests on to other programs; for naming the module of a
// directive, every installed module. Always exactly one MPM.
enum class ModuleChoice {
    ForTheCheck,
    Everything,
};

// The LoadModule lines of Debian's set of modules (mods-available) whose
// module file is installed, each after the modules its "# Depends:" line
// names; a module whose dependency is left out is left out too.
QStringList DebianModuleLines(const QString& modsAvailable, ModuleChoice choice);

// The LoadModule lines of Fedora's set (conf.modules.d below serverRoot),
// commented-out ones included, in the order of the files, with module paths
// made absolute.
QStringList FedoraModuleLines(const QString& serverRoot, ModuleChoice choice);

}  // namespace SiteCheck
