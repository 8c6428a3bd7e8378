/*
 * Checks that the web server can reach the page on disk. It must be able to search each folder
 * from the web root down, read the page, and read the root .htaccess when there is one. The server
 * is found by the configured group name, or else by the first common group that exists; a user of
 * the same name is looked up too. Each path's owner, mode and ACL entries are judged in the
 * kernel's class order. A refusal is reported with a chmod or setfacl command aimed at the class
 * that decided. A path whose access cannot be read ends the whole check with a note.
 */
#include "check/ReadRights.h"

#include "core/ErrorDocumentDirective.h"
#include "platform/system/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <optional>

namespace SiteCheck {

namespace {

// The groups Apache runs as on the common distributions, with a user of
// the same name.
const char* const ServerGroups[] = {"www-data", "apache", "http"};

struct WebServer {
    QString name;
    std::optional<unsigned> user;
    std::optional<unsigned> group;
};

// Takes the first name whose group exists; the user of that name may be absent. With no group
// found, name, user and group stay empty, so Judge falls to the others class.
WebServer FindWebServer(const QString& wanted)
{
    QStringList names;
    if (wanted.isEmpty())
        for (const char* name : ServerGroups)
            names.append(QLatin1StringView(name));
    else
        names.append(wanted);
    for (const QString& name : names) {
        const std::string spelled = name.toStdString();
        if (const std::optional<unsigned> group = SystemCalls::GroupId(spelled))
            return {name, SystemCalls::UserId(spelled), group};
    }
    return {};
}

// Which of the POSIX ACL classes decides for the server, as the kernel
// checks them: owner, named user, the group class, others.
enum class Decider { Owner, NamedUser, OwningGroup, NamedGroup, Others };

struct Verdict {
    bool granted = false;
    Decider decider = Decider::Others;
};

const SystemCalls::FileAccess::Entry* EntryFor(
    const std::vector<SystemCalls::FileAccess::Entry>& entries, std::optional<unsigned> id)
{
    if (!id)
        return nullptr;
    for (const SystemCalls::FileAccess::Entry& entry : entries)
        if (entry.id == *id)
            return &entry;
    return nullptr;
}

Verdict Judge(const SystemCalls::FileAccess& access, const WebServer& server, unsigned wanted)
{
    // The owner class reads the owner bits of mode, shifted down by 6 onto wanted's position in
    // the low three bits, and no mask applies. For example, mode 0750 grants the owner read but
    // denies others.
    if (server.user && access.owner == *server.user)
        return {((access.mode >> 6) & wanted) == wanted, Decider::Owner};
    // Named-user entries are limited by the ACL mask.
    if (const auto* entry = EntryFor(access.namedUsers, server.user))
        return {(entry->permissions & access.mask & wanted) == wanted, Decider::NamedUser};
    // In the group class any matching entry that grants suffices; one that
    // matches without granting denies, and others are not asked.
    const auto* named = EntryFor(access.namedGroups, server.group);
    const bool owningGroup = server.group && access.group == *server.group;
    if (owningGroup || named) {
        const unsigned owning = owningGroup ? access.owningGroupPermissions : 0;
        // The owning group's and named group's rights are combined, then limited by the mask.
        const unsigned permissions = (owning | (named ? named->permissions : 0)) & access.mask;
        return {(permissions & wanted) == wanted,
                owningGroup ? Decider::OwningGroup : Decider::NamedGroup};
    }
    // The others class reads the low bits of mode, with no mask.
    return {(access.mode & wanted) == wanted, Decider::Others};
}

QString Quoted(const QString& path)
{
    // Quotes for a POSIX shell: each ' becomes '\'', so "it's" gives 'it'\''s'.
    return u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}

QString Remedy(const SystemCalls::FileAccess& access, const Verdict& verdict,
               const WebServer& server, bool folder, const QString& path)
{
    const QString right = folder ? QStringLiteral("x") : QStringLiteral("r");
    QString command;
    switch (verdict.decider) {
    case Decider::Owner: command = QStringLiteral("chmod u+") + right; break;
    case Decider::NamedUser:
        // The name serves as the user name too, as the server's user and group share it.
        command = QStringLiteral("setfacl -m u:%1:%2").arg(server.name, right);
        break;
    case Decider::OwningGroup:
        // With an extended ACL, chmod g+ would change the mask rather than the owning group's
        // entry, so setfacl g:: is given instead.
        command = access.extendedAcl ? QStringLiteral("setfacl -m g::") + right
                                     : QStringLiteral("chmod g+") + right;
        break;
    case Decider::NamedGroup:
        command = QStringLiteral("setfacl -m g:%1:%2").arg(server.name, right);
        break;
    case Decider::Others: command = QStringLiteral("chmod o+") + right; break;
    }
    return QStringLiteral("Geben Sie dem Web-Server das Recht, etwa mit: %1 %2")
        .arg(command, Quoted(path));
}

// What the server does without the right, by what it may not reach.
enum class Part { Folder, Page, Htaccess };

QString What(Part part, const WebServer& server)
{
    // The name is empty when no server group was found.
    const QString who = server.name.isEmpty()
        ? QStringLiteral("Der Web-Server")
        : QStringLiteral("Der Web-Server (Gruppe %1)").arg(server.name);
    switch (part) {
    case Part::Folder:
        return QStringLiteral(
                   "%1 darf diesen Ordner nicht durchsuchen (Recht x): Apache antwortet "
                   "dann mit 403 statt mit der Seite.")
            .arg(who);
    case Part::Page:
        return QStringLiteral(
                   "%1 darf die Seite nicht lesen: Apache antwortet dann mit 403 statt "
                   "mit der Seite.")
            .arg(who);
    case Part::Htaccess:
        return QStringLiteral(
                   "%1 darf die .htaccess nicht lesen: Apache antwortet dann für jede "
                   "Adresse der Site mit 403.")
            .arg(who);
    }
    // Reached only for a value outside the enum.
    return {};
}

}  // namespace

void CheckReadRights(const Site& site, Report& report)
{
    const WebServer server = FindWebServer(site.serverGroup);
    // cleanPath drops a trailing slash, so joining with '/' gives single slashes.
    const QString root = QDir::cleanPath(site.webRoot);
    // mid(1) drops the leading slash, so page is relative to the root, such as "fehler/404.htm".
    const QString page = SlashedPagePath(site.pagePath, site.convention).mid(1);

    std::vector<std::pair<QString, Part>> reached{{root, Part::Folder}};
    // Keeps every segment but the file name. For example, "fehler/sub/404.htm" has 2 slashes and
    // gives "fehler" and "sub".
    const QStringList folders = page.split(u'/').mid(0, page.count(u'/'));
    QString folder = root;
    for (const QString& name : folders)
        reached.push_back({folder += u'/' + name, Part::Folder});
    reached.push_back({root + u'/' + page, Part::Page});
    const QString htaccess = root + QStringLiteral("/.htaccess");
    if (QFile::exists(htaccess))
        reached.push_back({htaccess, Part::Htaccess});

    for (const auto& [path, part] : reached) {
        SystemCalls::FileAccess access;
        if (const int error =
                SystemCalls::ReadFileAccess(QFile::encodeName(path).toStdString(), access)) {
            report.notes.push_back(
                QStringLiteral("Die Leserechte sind nicht geprüft: %1: %2")
                    .arg(QDir::toNativeSeparators(path), qt_error_string(error)));
            // Findings already made for the higher paths stay in the report.
            return;
        }
        const bool isFolder = part == Part::Folder;
        // Folders need the search right, while the page and .htaccess need the read right.
        const Verdict verdict =
            Judge(access, server, isFolder ? SystemCalls::SearchBit : SystemCalls::ReadBit);
        if (!verdict.granted)
            report.findings.push_back({isFolder ? QStringLiteral("ordner-nicht-durchsuchbar")
                                                : QStringLiteral("nicht-lesbar"),
                                       Concern::Site, QDir::toNativeSeparators(path),
                                       What(part, server),
                                       Remedy(access, verdict, server, isFolder, path)});
    }
}

}  // namespace SiteCheck
