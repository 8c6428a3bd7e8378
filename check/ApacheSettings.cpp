/*
 * Reads an Apache configuration tree into ApacheSettings. ReadApacheSettings picks the main file
 * and hands it to a Reader, whose ReadFile cuts each file into logical lines and words and passes
 * every directive to Read. Read follows Include recursively, collects loaded modules and Define
 * names to decide <IfModule> and <IfDefine>, and keeps a stack of open sections, so DocumentRoot,
 * Alias and UserDir count only in server context and AllowOverride attaches to the <Directory>
 * section that encloses it. Open sections, the skip count and the current host persist across
 * ReadFile calls, so a section stays open while an included file is read.
 */
#include "check/ApacheSettings.h"

#include "check/ApacheLines.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace SiteCheck {

namespace {

// What Debian's apache2 has built in (apache2 -l), by both the names that
// <IfModule> accepts.
const char* const BuiltInModules[] = {
    "core.c",          "mod_so.c",      "mod_watchdog.c",    "http_core.c",  "mod_log_config.c",
    "mod_logio.c",     "mod_version.c", "mod_unixd.c",       "core_module",  "so_module",
    "watchdog_module", "http_module",   "log_config_module", "logio_module", "version_module",
    "unixd_module",
};

// Conditions that a configuration read from its files cannot evaluate; what
// they enclose is read as if they hold.
const char* const AssumedConditions[] = {"ifversion", "iffile", "ifdirective", "ifsection"};

// Deeper includes are a loop.
constexpr int MaxIncludeDepth = 16;

bool IsWildcard(const QString& component)
{
    return component.contains(u'*') || component.contains(u'?') || component.contains(u'[');
}

// The files of a folder and its subfolders, in name order, as Apache
// includes a folder.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    std::sort(files.begin(), files.end());
    return files;
}

class Reader {
public:
    explicit Reader(const QString& folder) : folder_(folder)
    {
        for (const char* module : BuiltInModules)
            modules_.insert(QByteArray(module));
    }

    ApacheSettings settings;

    void ReadFile(const QString& path, int depth)
    {
        // A file that cannot be read is noted in unreadable and passed over; reading the file that
        // included it goes on.
        QByteArray bytes;
        try {
            bytes = QUASTSAMMLUNG::ReadWholeFile(path);
        } catch (const QUASTSAMMLUNG::FileError& error) {
            settings.unreadable.append(error.Description());
            return;
        }
        ApacheLines::ForEachLine(bytes, [&](const ApacheLines::LogicalLine& line) {
            const QList<QByteArray> words = ApacheLines::Words(line.text);
            if (!words.isEmpty())
                Read(words, line.text.trimmed(), {path, line.number}, depth);
        });
    }

private:
    // One open section: its lower-case tag, the <Directory> entry it opened, and whether it is a
    // condition read as holding, which CurrentDirectory and InServerContext look through.
    struct Frame {
        QByteArray tag;
        int directory = -1;  // the section's index in settings.directories
        bool conditional = false;
    };

    void Read(const QList<QByteArray>& words, QByteArrayView text,
              const ApacheSettings::Place& place, int depth)
    {
        const QByteArray& name = words[0];
        // Inside a left-out section every opening tag raises the count and every closing tag
        // lowers it: <IfModule x><Directory /a></Directory></IfModule> with x not loaded goes 1,
        // 2, 1, 0 and records nothing.
        if (skipped_ > 0) {
            if (name.startsWith("</"))
                --skipped_;
            else if (name.startsWith('<'))
                ++skipped_;
            return;
        }
        if (name.startsWith("</")) {
            // A closing tag pops the innermost open section whatever tag it names; one with
            // nothing open is ignored.
            if (!frames_.empty()) {
                if (frames_.back().tag == "virtualhost")
                    host_ = 0;
                frames_.pop_back();
            }
            return;
        }
        if (name.startsWith('<')) {
            Open(name.mid(1).toLower(), SectionArguments(words), QString::fromUtf8(text));
            return;
        }
        const QByteArray directive = name.toLower();
        const QList<QByteArray> arguments = words.mid(1);
        // Only the first argument is expanded, and no include nested deeper than MaxIncludeDepth
        // is read.
        if ((directive == "include" || directive == "includeoptional") && !arguments.isEmpty()) {
            if (depth < MaxIncludeDepth)
                for (const QString& file : Expand(QString::fromUtf8(arguments[0])))
                    ReadFile(file, depth + 1);
        } else if (directive == "loadmodule" && arguments.size() > 1) {
            // LoadModule rewrite_module modules/mod_rewrite.so adds both rewrite_module and
            // mod_rewrite.c; a path without a slash gives lastIndexOf -1, so the whole argument is
            // the file name.
            modules_.insert(arguments[0]);
            QByteArray file = arguments[1].mid(arguments[1].lastIndexOf('/') + 1);
            if (file.endsWith(".so"))
                modules_.insert(file.chopped(3) + ".c");
        } else if (directive == "define" && !arguments.isEmpty()) {
            defines_.insert(arguments[0]);
        } else if (directive == "documentroot" && arguments.size() == 1 && InServerContext()) {
            settings.mappings.push_back(
                {QStringLiteral("DocumentRoot"), Absolute(arguments[0]), place, host_});
        } else if (directive == "alias" && arguments.size() == 2 && InServerContext()) {
            settings.mappings.push_back(
                {QStringLiteral("Alias"), Absolute(arguments[1]), place, host_});
        } else if (directive == "userdir" && !arguments.isEmpty() && InServerContext()) {
            // "disabled" and "enabled" name users, not folders.
            const QByteArray first = arguments[0].toLower();
            if (first != "disabled" && first != "enabled")
                for (const QByteArray& folder : arguments)
                    settings.mappings.push_back(
                        {QStringLiteral("UserDir"), QString::fromUtf8(folder), place, host_});
        } else if (directive == "allowoverride" || directive == "allowoverridelist") {
            // AllowOverride and AllowOverrideList count only inside a <Directory> section, and a
            // later one in the same section replaces the earlier.
            if (const int section = CurrentDirectory(); section >= 0) {
                ApacheSettings::DirectorySection& directory =
                    settings.directories[std::size_t(section)];
                (directive == "allowoverride" ? directory.allowOverride
                                              : directory.allowOverrideList) =
                    ApacheSettings::Directive{arguments, place};
            }
        }
    }

    // The arguments of a section's opening line, without its closing ">".
    static QList<QByteArray> SectionArguments(const QList<QByteArray>& words)
    {
        QList<QByteArray> arguments = words.mid(1);
        // <Directory /srv/www> splits into "<Directory" and "/srv/www>", giving /srv/www; in
        // <Directory /srv/www > the lone ">" word is dropped.
        if (!arguments.isEmpty() && arguments.last() == ">")
            arguments.removeLast();
        else if (!arguments.isEmpty() && arguments.last().endsWith('>'))
            arguments.last().chop(1);
        return arguments;
    }

    void Open(const QByteArray& tag, const QList<QByteArray>& arguments, const QString& header)
    {
        const QByteArray argument = arguments.value(0);
        // <IfModule !mod_ssl.c> with mod_ssl.c not loaded: contains is false, negated is true, so
        // holds is true and the section is read.
        const bool negated = argument.startsWith('!');
        const QByteArray named = negated ? argument.mid(1) : argument;
        if (tag == "ifmodule" || tag == "ifdefine") {
            const bool holds = (tag == "ifmodule" ? modules_ : defines_).contains(named) != negated;
            if (!holds) {
                // A failing condition starts a skip instead of a frame, so its own closing tag
                // brings the skip count back to zero.
                skipped_ = 1;
                return;
            }
            frames_.push_back({tag, -1, true});
        } else if (std::any_of(std::begin(AssumedConditions), std::end(AssumedConditions),
                               [&](const char* condition) { return tag == condition; })) {
            frames_.push_back({tag, -1, true});
        } else if (tag == "else" || tag == "elseif") {
            skipped_ = 1;
        } else if (tag == "virtualhost") {
            host_ = ++hosts_;
            frames_.push_back({tag, -1, false});
        } else if (tag == "directory" || tag == "directorymatch") {
            // <Directory ~ expression> is the regex form with the expression as second argument;
            // regex expressions are kept as written, not made absolute.
            const bool tilde = tag == "directory" && argument == "~";
            const bool regex = tag == "directorymatch" || tilde;
            const QByteArray path = tilde ? arguments.value(1) : argument;
            settings.directories.push_back(
                {header, regex ? QString::fromUtf8(path) : Absolute(path), regex, host_, {}, {}});
            frames_.push_back({tag, int(settings.directories.size() - 1), false});
        } else {
            frames_.push_back({tag, -1, false});
        }
    }

    // The innermost <Directory> section, unless another section lies
    // within it; -1 without one.
    int CurrentDirectory() const
    {
        // <Directory /a><IfDefine X> passes through the condition to /a, while <Directory
        // /a><Files f> stops at the <Files> frame and gives -1.
        for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
            if (frame->directory >= 0)
                return frame->directory;
            if (!frame->conditional)
                return -1;
        }
        return -1;
    }

    // The main server or a <VirtualHost>, where URLs map to folders.
    bool InServerContext() const
    {
        // True with no section open; a DocumentRoot inside <Directory>, <Location> or any other
        // non-condition section is no mapping.
        return std::all_of(frames_.begin(), frames_.end(), [](const Frame& frame) {
            return frame.conditional || frame.tag == "virtualhost";
        });
    }

    QString Absolute(const QByteArray& path) const
    {
        const QString written = QString::fromUtf8(path);
        return QDir::cleanPath(QDir::isAbsolutePath(written) ? written : folder_ + u'/' + written);
    }

    // The files an Include names: one file, a folder's files, or a pattern
    // with wildcards in any of its parts, in name order.
    QStringList Expand(const QString& written) const
    {
        const QString path =
            QDir::cleanPath(QDir::isAbsolutePath(written) ? written : folder_ + u'/' + written);
        // The path is built from the root one component at a time: a fixed component extends every
        // candidate, while a wildcard one such as *.load replaces each candidate by its matching
        // entries in name order, so wildcards in several components multiply the candidates.
        QStringList candidates{QStringLiteral("/")};
        for (const QString& component : path.split(u'/', Qt::SkipEmptyParts)) {
            QStringList next;
            for (const QString& base : candidates) {
                // A fixed component is appended unchecked; only the check below drops paths that
                // do not exist, so a missing path yields no file for Include as for
                // IncludeOptional.
                if (!IsWildcard(component)) {
                    next.append(QDir(base).filePath(component));
                    continue;
                }
                for (const QString& entry : QDir(base).entryList(
                         {component}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name))
                    next.append(QDir(base).filePath(entry));
            }
            candidates = next;
        }
        QStringList files;
        for (const QString& candidate : candidates) {
            const QFileInfo info(candidate);
            if (info.isDir())
                files.append(FilesBelow(candidate));
            else if (info.isFile())
                files.append(candidate);
        }
        return files;
    }

    QString folder_;
    QSet<QByteArray> modules_;
    QSet<QByteArray> defines_;
    std::vector<Frame> frames_;
    int skipped_ = 0;  // sections open inside one that is left out
    int host_ = 0;
    int hosts_ = 0;
};

}  // namespace

ApacheSettings ReadApacheSettings(const QString& folder)
{
    Reader reader(folder);
    for (const QString& main :
         {QStringLiteral("apache2.conf"), QStringLiteral("conf/httpd.conf")}) {
        const QString path = QDir(folder).filePath(main);
        // found is set before reading, so a main file that cannot be read still counts as found
        // with its reason in unreadable; apache2.conf is tried before conf/httpd.conf.
        if (QFileInfo(path).isFile()) {
            reader.settings.found = true;
            reader.ReadFile(path, 0);
            break;
        }
    }
    return std::move(reader.settings);
}

}  // namespace SiteCheck
