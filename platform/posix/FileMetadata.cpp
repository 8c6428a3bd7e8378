#include "platform/posix/FileMetadata.h"

#include <QByteArrayList>

#include <attr/libattr.h>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace SystemCalls::Posix {

namespace {

constexpr char AccessAcl[] = "system.posix_acl_access";
constexpr char SecurityLabel[] = "security.selinux";

// A file system without extended attributes has none to keep.
bool NoAttributesHere(int error)
{
    return error == EOPNOTSUPP || error == ENOSYS;
}

// Asks for a size, then the bytes; the value may grow in between.
template <typename Call>
int SizedCall(QByteArray& bytes, Call call)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return errno;
        bytes.resize(size);
        const ssize_t got = call(bytes.data(), static_cast<size_t>(bytes.size()));
        if (got >= 0) {
            bytes.truncate(got);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
    return ERANGE;
}

// The attributes worth keeping: /etc/xattr.conf names those that only the
// kernel or another file system writes.
int ListNames(int file, QByteArrayList& names)
{
    QByteArray list;
    const int error =
        SizedCall(list, [file](char* data, size_t size) { return ::flistxattr(file, data, size); });
    if (error != 0)
        return NoAttributesHere(error) ? 0 : error;
    for (const QByteArray& name : list.split('\0'))
        if (!name.isEmpty() && attr_copy_action(name.constData(), nullptr) != ATTR_ACTION_SKIP)
            names.append(name);
    return 0;
}

int ValueOf(int file, const QByteArray& name, QByteArray& value)
{
    return SizedCall(value, [file, &name](char* data, size_t size) {
        return ::fgetxattr(file, name.constData(), data, size);
    });
}

// An access ACL as it stands after write for the owner was added to the
// mode: the owner's entry (tag 1) gains write (2). The kernel's format is a
// 4-byte version, then entries of 2-byte tag, 2-byte permissions and a
// 4-byte id, little-endian.
QByteArray WithOwnerWrite(QByteArray acl)
{
    constexpr qsizetype Header = 4;
    constexpr qsizetype Entry = 8;
    for (qsizetype at = Header; at + Entry <= acl.size(); at += Entry)
        if (acl[at] == 1 && acl[at + 1] == 0)
            acl[at + 2] = static_cast<char>(acl[at + 2] | 2);
    return acl;
}

QString GroupName(gid_t id)
{
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(id, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(id);
}

QString OwnerName(uid_t id)
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(id, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(id);
}

QString Octal(mode_t mode)
{
    return QString::number(mode, 8).rightJustified(4, u'0');
}

class Keeper {
public:
    Keeper(int oldFile, int newFile, OwnerWrite ownerWrite)
        : old_(oldFile),
          new_(newFile),
          ownerWrite_(ownerWrite)
    {
    }

    std::vector<Unkept> Run()
    {
        struct stat before {};
        if (::fstat(old_, &before) != 0 || ::fstat(new_, &now_) != 0) {
            Note(Unkept::Part::Mode, {}, errno);
            return unkept_;
        }
        wantedMode_ = before.st_mode & 07777;
        if (ownerWrite_ == OwnerWrite::Add)
            wantedMode_ |= S_IWUSR;
        GiveOwner(before);
        GiveAttributes();
        GiveMode();
        Check(before);
        return unkept_;
    }

private:
    void Note(Unkept::Part part, const QString& name, int error)
    {
        for (const Unkept& noted : unkept_)
            if (noted.part == part && noted.name == name)
                return;
        unkept_.push_back({part, name, error});
    }

    // Only root may give a file away; any writer may give it a group it
    // belongs to. A change of owner clears the set-ID bits: the mode comes
    // later.
    void GiveOwner(const struct stat& before)
    {
        if (now_.st_uid == before.st_uid && now_.st_gid == before.st_gid)
            return;
        if (::fchown(new_, before.st_uid, before.st_gid) == 0)
            return;
        if (errno != EPERM) {
            Note(Unkept::Part::Owner, OwnerName(before.st_uid), errno);
            return;
        }
        if (now_.st_gid != before.st_gid
            && ::fchown(new_, static_cast<uid_t>(-1), before.st_gid) != 0)
            Note(Unkept::Part::Group, GroupName(before.st_gid), errno);
    }

    // First what the new file got on its own goes, then the old file's
    // attributes come; an ACL sets the group bits, so the mode follows.
    void GiveAttributes()
    {
        if (const int error = ListNames(old_, oldNames_)) {
            Note(Unkept::Part::Attribute, {}, error);
            return;
        }
        QByteArrayList newNames;
        if (const int error = ListNames(new_, newNames)) {
            Note(Unkept::Part::Attribute, {}, error);
            return;
        }
        for (const QByteArray& name : newNames)
            if (!oldNames_.contains(name) && ::fremovexattr(new_, name.constData()) != 0
                && errno != ENODATA)
                Note(Unkept::Part::Attribute, QString::fromLatin1(name), errno);
        for (const QByteArray& name : oldNames_) {
            QByteArray value;
            if (const int error = ValueOf(old_, name, value)) {
                Note(Unkept::Part::Attribute, QString::fromLatin1(name), error);
                continue;
            }
            if (::fsetxattr(new_, name.constData(), value.constData(),
                            static_cast<size_t>(value.size()), 0)
                == 0)
                continue;
            const int error = errno;
            // A label the policy already gave alike needs no setting.
            QByteArray given;
            if (name == SecurityLabel && ValueOf(new_, name, given) == 0 && given == value)
                continue;
            Note(name == SecurityLabel ? Unkept::Part::SecurityLabel : Unkept::Part::Attribute,
                 QString::fromLatin1(name), error);
        }
    }

    void GiveMode()
    {
        if (::fstat(new_, &now_) != 0) {
            Note(Unkept::Part::Mode, Octal(wantedMode_), errno);
            return;
        }
        if ((now_.st_mode & 07777) != wantedMode_ && ::fchmod(new_, wantedMode_) != 0)
            Note(Unkept::Part::Mode, Octal(wantedMode_), errno);
    }

    // What the system took silently shows only here: a set-group-ID bit
    // dropped for a writer outside the group, an ACL entry it did not keep.
    void Check(const struct stat& before)
    {
        if (::fstat(new_, &now_) != 0) {
            Note(Unkept::Part::Mode, Octal(wantedMode_), errno);
            return;
        }
        if ((now_.st_mode & 07777) != wantedMode_)
            Note(Unkept::Part::Mode, Octal(wantedMode_), 0);
        if (now_.st_gid != before.st_gid)
            Note(Unkept::Part::Group, GroupName(before.st_gid), 0);
        QByteArrayList newNames;
        if (const int error = ListNames(new_, newNames)) {
            Note(Unkept::Part::Attribute, {}, error);
            return;
        }
        for (const QByteArray& name : newNames)
            if (!oldNames_.contains(name))
                Note(Unkept::Part::Attribute, QString::fromLatin1(name), 0);
        for (const QByteArray& name : oldNames_) {
            QByteArray oldValue;
            QByteArray newValue;
            if (ValueOf(old_, name, oldValue) != 0 || ValueOf(new_, name, newValue) != 0
                || (name == AccessAcl && ownerWrite_ == OwnerWrite::Add
                        ? WithOwnerWrite(oldValue) != newValue
                        : oldValue != newValue))
                Note(name == SecurityLabel ? Unkept::Part::SecurityLabel : Unkept::Part::Attribute,
                     QString::fromLatin1(name), 0);
        }
    }

    int old_;
    int new_;
    OwnerWrite ownerWrite_;
    struct stat now_ {};
    mode_t wantedMode_ = 0;
    QByteArrayList oldNames_;
    std::vector<Unkept> unkept_;
};

}  // namespace

std::vector<Unkept> GiveMetadata(int oldFile, int newFile, OwnerWrite ownerWrite)
{
    return Keeper(oldFile, newFile, ownerWrite).Run();
}

}  // namespace SystemCalls::Posix
