/*
 * Builds the LoadModule lines a private Apache loads, from Debian's .load files or from Fedora's
 * conf.modules.d .conf files. Both readers collect Module records and hand them to
 * OrderedLoadLines. It walks them depth-first, so each module's lines follow those of its
 * dependencies. It keeps only the chosen MPM, drops modules whose file is missing and, for the
 * check, drops those KeptOutOfTheCheck names. A module left out makes every module that depends on
 * it left out too.
 */
#include "check/live/ApacheModules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>

namespace SiteCheck {

namespace {

// A module named as its set names it ("rewrite", "mpm_event", "php8.2").
struct Module {
    QString name;
    // Names from Debian's Depends line; modules read from Fedora's files have none.
    QStringList dependencies;
    // A module is loadable only if every file these lines name exists.
    QStringList loadLines;
};

// Programs started for a request (CGI, FastCGI, server-side includes with
// exec, script languages, external filters), requests passed to other
// servers (proxies), and the report to the system's service manager.
bool KeptOutOfTheCheck(const QString& name)
{
    static const QStringList exact = {"cgi",    "cgid",   "include", "lua",       "ext_filter",
                                      "suexec", "fcgid",  "fastcgi", "suphp",     "authnz_fcgi",
                                      "perl",   "python", "wsgi",    "passenger", "systemd"};
    static const QStringList prefixes = {"php", "proxy", "lbmethod_"};
    // The prefixes catch whole families: php8.2, proxy_http and lbmethod_byrequests all count.
    return exact.contains(name)
        || std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const QString& prefix) { return name.startsWith(prefix); });
}

bool IsMpm(const QString& name)
{
    return name.startsWith("mpm_");
}

// Prefork where it is there: the simplest, one process per request.
QString ChosenMpm(const QStringList& names)
{
    // With none of the three present, the first MPM in the given order is taken. An empty result
    // leaves every MPM out.
    for (const char* preferred : {"mpm_prefork", "mpm_event", "mpm_worker"})
        if (names.contains(preferred))
            return preferred;
    const auto any = std::find_if(names.begin(), names.end(), IsMpm);
    return any == names.end() ? QString() : *any;
}

const QRegularExpression& LoadModuleLine()
{
    // The module's name and its file, the file perhaps in quotes.
    static const QRegularExpression line(R"re(^\s*LoadModule\s+(\S+)\s+"?([^"\s]+)"?\s*$)re");
    return line;
}

bool ModuleFileInstalled(const QString& loadLine)
{
    const QRegularExpressionMatch match = LoadModuleLine().match(loadLine);
    // A line that does not match the pattern counts as not installed.
    return match.hasMatch() && QFileInfo(match.captured(2)).isFile();
}

// The modules in the order given, each after its dependencies, without the
// ones the choice leaves out and the ones whose files are missing.
QStringList OrderedLoadLines(const QList<Module>& modules, ModuleChoice choice)
{
    QHash<QString, const Module*> byName;
    QStringList names;
    for (const Module& module : modules) {
        byName.insert(module.name, &module);
        names.append(module.name);
    }
    // Choosing one MPM before the walk keeps the others out, since Apache loads only one.
    const QString mpm = ChosenMpm(names);

    QHash<QString, bool> loadable;  // decided modules
    QSet<QString> visiting;         // guards against a circle of dependencies
    QStringList lines;
    // std::function lets the lambda call itself for dependencies.
    const std::function<bool(const QString&)> visit = [&](const QString& name) -> bool {
        // Each module is decided once; a later visit returns the stored answer without adding its
        // lines again.
        if (loadable.contains(name))
            return loadable.value(name);
        const Module* module = byName.value(name);
        // A name not in the set, such as a dependency with no .load file, is not loadable. So is a
        // name already being visited: in a circle a→b→a the second visit of a fails, so b fails
        // and then a.
        bool ok = module && !visiting.contains(name) && (!IsMpm(name) || name == mpm)
            && !(choice == ModuleChoice::ForTheCheck && KeptOutOfTheCheck(name))
            && std::all_of(module->loadLines.begin(), module->loadLines.end(), ModuleFileInstalled);
        if (ok) {
            visiting.insert(name);
            ok = std::all_of(module->dependencies.begin(), module->dependencies.end(),
                             [&](const QString& dependency) { return visit(dependency); });
            visiting.remove(name);
        }
        // The lines are appended only after the dependencies were visited, which puts the
        // dependencies' lines first.
        loadable.insert(name, ok);
        if (ok)
            lines += module->loadLines;
        return ok;
    };
    // Visiting in the given order keeps modules that do not depend on each other in that order.
    for (const QString& name : names)
        visit(name);
    return lines;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

QStringList DebianModuleLines(const QString& modsAvailable, ModuleChoice choice)
{
    static const QRegularExpression depends(R"(^#\s*Depends:(.*)$)",
                                            QRegularExpression::MultilineOption);
    QList<Module> modules;
    const QDir folder(modsAvailable);
    for (const QString& file : folder.entryList({"*.load"}, QDir::Files, QDir::Name)) {
        const QString text = ReadText(folder.filePath(file));
        // chopped(5) removes ".load", so rewrite.load gives the name rewrite.
        Module module{file.chopped(5), {}, {}};
        // Only the first Depends line counts, split at spaces. Without such a line the capture is
        // empty and so is the list.
        module.dependencies = depends.match(text).captured(1).split(' ', Qt::SkipEmptyParts);
        for (const QString& line : text.split('\n'))
            if (LoadModuleLine().match(line).hasMatch())
                module.loadLines.append(line.trimmed());
        modules.append(module);
    }
    return OrderedLoadLines(modules, choice);
}

QStringList FedoraModuleLines(const QString& serverRoot, ModuleChoice choice)
{
    // The optional # takes commented-out lines too, and "_module" stays outside the capture:
    // LoadModule rewrite_module modules/mod_rewrite.so gives rewrite.
    static const QRegularExpression line(
        R"re(^\s*#?\s*LoadModule\s+(\S+)_module\s+"?([^"\s]+)"?)re",
        QRegularExpression::MultilineOption);
    QList<Module> modules;
    QSet<QString> seen;
    const QDir root(serverRoot);
    const QDir folder(root.filePath("conf.modules.d"));
    for (const QString& file : folder.entryList({"*.conf"}, QDir::Files, QDir::Name)) {
        QRegularExpressionMatchIterator it = line.globalMatch(ReadText(folder.filePath(file)));
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const QString name = match.captured(1);
            // The first line for a name wins; the same module named again, in the same or a later
            // file, is skipped.
            if (seen.contains(name))
                continue;
            seen.insert(name);
            // A relative module path is taken below serverRoot.
            const QString path = QDir::isAbsolutePath(match.captured(2))
                ? match.captured(2)
                : root.filePath(match.captured(2));
            // The rebuilt line quotes the absolute path, in a form LoadModuleLine matches when
            // checking that the file exists.
            modules.append({name, {}, {"LoadModule " + name + "_module \"" + path + '"'}});
        }
    }
    return OrderedLoadLines(modules, choice);
}

}  // namespace SiteCheck
