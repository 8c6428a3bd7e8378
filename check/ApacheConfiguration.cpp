/*
 * Decides whether the Apache on this computer lets the site's web root use its .htaccess for
 * ErrorDocument. The settings are read from the given folder or a default one, and unreadable
 * parts become report notes. Each folder mapping that serves the web root is matched, either as
 * the root was given or as its canonical path. For that path, the covering <Directory> sections
 * are merged to find the AllowOverride in force. A verdict of ignored or refused becomes a
 * finding, one per configuration line. If no mapping serves the root, a host note is added
 * instead.
 */
#include "check/ApacheConfiguration.h"

#include "check/ApacheSettings.h"
#include "check/ServerSetupCheck.h"
#include "platform/system/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace SiteCheck {

namespace {

QString DefaultFolder()
{
    return QFileInfo(QStringLiteral("/etc/apache2")).isDir() ? QStringLiteral("/etc/apache2")
                                                             : QStringLiteral("/etc/httpd");
}

QString Where(const ApacheSettings::Place& place)
{
    return QStringLiteral("%1, Zeile %2").arg(place.file, QString::number(place.line));
}

QString Written(const ApacheSettings::Directive& directive)
{
    QStringList words{QStringLiteral("AllowOverride")};
    for (const QByteArray& argument : directive.arguments)
        words.append(QString::fromUtf8(argument));
    return words.join(u' ');
}

bool IsWord(const QByteArray& word, const char* wanted)
{
    return word.compare(wanted, Qt::CaseInsensitive) == 0;
}

// A home folder's subfolder named by a relative UserDir: the parent is the
// home of the user who owns it.
bool IsUserFolder(const QString& folder, const QString& name)
{
    // The folder must carry the UserDir name itself. Its parent must also be the home folder of
    // the user who owns that parent.
    if (QFileInfo(folder).fileName() != name)
        return false;
    const QString home = QFileInfo(folder).path();
    SystemCalls::FileAccess access;
    return SystemCalls::ReadFileAccess(QFile::encodeName(home).toStdString(), access) == 0
        && QDir::cleanPath(QString::fromStdString(SystemCalls::HomeFolder(access.owner))) == home;
}

// Whether UserDir maps to the folder: a folder name in users' homes
// ("public_html"), a pattern with * for the user ("/srv/*/www"), or a
// folder that holds one folder per user ("/srv/www").
bool UserDirMaps(const QString& written, const QString& root)
{
    // For a relative name, every ancestor of the root is tried, stopping before "/". For example,
    // with /home/user/public_html/site and public_html, the match is found at
    // /home/user/public_html, provided /home/user belongs to a user whose home it is.
    if (!written.startsWith(u'/')) {
        for (QString folder = root; folder.size() > 1; folder = QFileInfo(folder).path())
            if (IsUserFolder(folder, written))
                return true;
        return false;
    }
    QString pattern = QRegularExpression::escape(QDir::cleanPath(written));
    pattern = written.contains(u'*')
        ? pattern.replace(QStringLiteral("\\*"), QStringLiteral("[^/]+"))
        : pattern + QStringLiteral("/[^/]+");
    return QRegularExpression(
               QRegularExpression::anchoredPattern(pattern + QStringLiteral("(/.*)?")))
        .match(root)
        .hasMatch();
}

// The web root's path as Apache reaches it through the mapping: the form
// of it (as chosen, or with its links resolved) that lies in the folder.
std::optional<QString> ServedAs(const ApacheSettings::FolderMapping& mapping,
                                const QStringList& roots)
{
    for (const QString& root : roots) {
        // The || chain is the whole false branch of the ?:. Comparing against folder plus '/'
        // keeps /var/www from matching /var/www2. The first root form that matches is returned.
        if (mapping.directive == u"UserDir" ? UserDirMaps(mapping.folder, root)
                                            : root == mapping.folder || mapping.folder == u"/"
                    || root.startsWith(mapping.folder + u'/'))
            return root;
    }
    return std::nullopt;
}

QStringList Components(const QString& path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

// A <Directory> section covers its folder and every folder below it; its
// parts may hold wildcards. A regex section covers what it matches.
bool Covers(const ApacheSettings::DirectorySection& section, const QString& path)
{
    if (section.regex) {
        const QRegularExpression expression(section.path);
        // The path is also tried with a trailing slash, for expressions written to end in one.
        return expression.match(path).hasMatch() || expression.match(path + u'/').hasMatch();
    }
    const QStringList parts = Components(section.path);
    const QStringList folders = Components(path);
    // A section with more parts than the path cannot cover it. One with fewer parts covers
    // everything below, and "/" has no parts and covers every path.
    if (parts.size() > folders.size())
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool same =
            parts[i].contains(u'*') || parts[i].contains(u'?') || parts[i].contains(u'[')
            ? QRegularExpression::fromWildcard(parts[i], Qt::CaseSensitive)
                  .match(folders[i])
                  .hasMatch()
            : parts[i] == folders[i];
        if (!same)
            return false;
    }
    return true;
}

enum class Htaccess { Read, Ignored, ErrorDocumentRefused };

struct Verdict {
    Htaccess htaccess = Htaccess::Read;
    const ApacheSettings::DirectorySection* section = nullptr;  // none: Apache's default None
};

// The AllowOverride that holds for the path, as Apache merges the sections:
// the shorter paths first, regex sections last, the main server's before a
// virtual host's; the last that sets it wins.
Verdict Judge(const ApacheSettings& settings, int host, const QString& path)
{
    std::vector<const ApacheSettings::DirectorySection*> covering;
    // Only sections of the main server (host 0) or of the mapping's own host count.
    for (const ApacheSettings::DirectorySection& section : settings.directories)
        if ((section.host == 0 || section.host == host) && Covers(section, path))
            covering.push_back(&section);
    const auto order = [](const ApacheSettings::DirectorySection* section) {
        // The key sorts non-regex sections before regex ones, then by fewer path parts, with the
        // main server before a host. Regex sections share the part count 0. The stable sort keeps
        // file order among equal keys.
        return std::make_tuple(section->regex,
                               section->regex ? 0 : Components(section->path).size(),
                               section->host != 0);
    };
    std::stable_sort(covering.begin(), covering.end(), [&](const auto* left, const auto* right) {
        return order(left) < order(right);
    });

    Verdict verdict;
    const ApacheSettings::Directive* list = nullptr;
    // The last covering section with AllowOverride wins, and so does the last one with
    // AllowOverrideList, independently of each other.
    for (const ApacheSettings::DirectorySection* section : covering) {
        if (section->allowOverride)
            verdict.section = section;
        if (section->allowOverrideList)
            list = &*section->allowOverrideList;
    }
    const QList<QByteArray> allowed =
        verdict.section ? verdict.section->allowOverride->arguments : QList<QByteArray>{"None"};
    const bool listed = list
        && std::any_of(list->arguments.begin(), list->arguments.end(),
                       [](const QByteArray& word) { return IsWord(word, "ErrorDocument"); });
    // ErrorDocument in AllowOverrideList, or All or FileInfo in AllowOverride, lets the .htaccess
    // be read. It is ignored only when AllowOverride is exactly None and any list is exactly None
    // too. Anything else, such as "AllowOverride AuthConfig", refuses ErrorDocument.
    if (listed || std::any_of(allowed.begin(), allowed.end(), [](const QByteArray& word) {
            return IsWord(word, "All") || IsWord(word, "FileInfo");
        }))
        verdict.htaccess = Htaccess::Read;
    else if (allowed.size() == 1 && IsWord(allowed[0], "None")
             && (!list || (list->arguments.size() == 1 && IsWord(list->arguments[0], "None"))))
        verdict.htaccess = Htaccess::Ignored;
    else
        verdict.htaccess = Htaccess::ErrorDocumentRefused;
    return verdict;
}

Finding ApacheFinding(const ApacheSettings::FolderMapping& mapping, const Verdict& verdict)
{
    const QString served =
        QStringLiteral("Auf diesem Rechner zeigt Apache das Hauptverzeichnis (%1 in %2)")
            .arg(mapping.directive, Where(mapping.place));
    const ApacheSettings::DirectorySection* const section = verdict.section;
    // Without any section, the finding points at the mapping's line. Otherwise it points at the
    // AllowOverride line in force, quoted as written.
    if (verdict.htaccess == Htaccess::Ignored && !section)
        return {QStringLiteral("htaccess-ignoriert"), Concern::ThisComputer, Where(mapping.place),
                served
                    + QStringLiteral(
                        ", liest aber seine .htaccess nicht: kein <Directory>-Abschnitt erlaubt "
                        "sie, also gilt „AllowOverride None“. Die Fehlerseite wirkt hier nicht, "
                        "und kein Protokoll sagt es."),
                QStringLiteral(
                    "Geben Sie dem Hauptverzeichnis einen <Directory>-Abschnitt mit „AllowOverride "
                    "FileInfo“, und laden Sie Apache neu.")};
    const QString written = Written(*section->allowOverride);
    if (verdict.htaccess == Htaccess::Ignored)
        return {
            QStringLiteral("htaccess-ignoriert"), Concern::ThisComputer,
            Where(section->allowOverride->place),
            served
                + QStringLiteral(
                      ", liest aber seine .htaccess nicht: für %1 gilt „%2“. Die Fehlerseite "
                      "wirkt hier nicht, und kein Protokoll sagt es.")
                      .arg(section->header, written),
            QStringLiteral(
                "Ändern Sie diese Zeile in „AllowOverride FileInfo“, oder geben Sie dem "
                "Hauptverzeichnis einen eigenen <Directory>-Abschnitt damit, und laden Sie Apache "
                "neu.")};
    return {
        QStringLiteral("errordocument-verboten"), Concern::ThisComputer,
        Where(section->allowOverride->place),
        served
            + QStringLiteral(
                  ", erlaubt in seiner .htaccess aber kein ErrorDocument: für %1 gilt „%2“ ohne "
                  "FileInfo. Jede Adresse der Site antwortet dann mit Fehler 500 „ErrorDocument "
                  "not allowed here“.")
                  .arg(section->header, written),
        QStringLiteral(
            "Ergänzen Sie in dieser Zeile FileInfo („%1 FileInfo“), und laden Sie Apache neu.")
            .arg(written)};
}

}  // namespace

void CheckApacheConfiguration(const Site& site, Report& report)
{
    const QString folder =
        site.apacheConfiguration.isEmpty() ? DefaultFolder() : site.apacheConfiguration;
    const ApacheSettings settings = ReadApacheSettings(folder);
    for (const QString& why : settings.unreadable)
        report.notes.push_back(QStringLiteral("Apache-Einstellungen nicht ganz geprüft: ") + why);

    // A root that does not exist has an empty canonical path, so only the cleaned form is tried.
    const QString root = QDir::cleanPath(site.webRoot);
    QStringList roots{root};
    const QString canonical = QFileInfo(root).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != root)
        roots.append(canonical);

    bool served = false;
    QSet<QString> reported;
    for (const ApacheSettings::FolderMapping& mapping : settings.mappings) {
        const std::optional<QString> path = ServedAs(mapping, roots);
        if (!path)
            continue;
        served = true;
        const Verdict verdict = Judge(settings, mapping.host, *path);
        if (verdict.htaccess == Htaccess::Read)
            continue;
        Finding finding = ApacheFinding(mapping, verdict);
        // Findings are keyed by place, so several mappings that lead to the same AllowOverride
        // line yield one finding.
        if (!reported.contains(finding.where)) {
            reported.insert(finding.where);
            report.findings.push_back(std::move(finding));
        }
    }
    if (!served)
        report.notes.push_back(HostNote());
}

}  // namespace SiteCheck
