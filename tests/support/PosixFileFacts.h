#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <acl/libacl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// What a test sets and reads of a file on a POSIX system besides its bytes:
// status, mode, owner, POSIX ACL and extended attributes.

inline struct stat StatusOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

inline mode_t ModeOfEntry(const QString& path)
{
    return StatusOf(path).st_mode;
}

inline mode_t ModeOf(const QString& path)
{
    return ModeOfEntry(path) & 07777;
}

inline void ChangeOwner(const QString& path, uid_t user, gid_t group)
{
    QCOMPARE(::chown(QFile::encodeName(path).constData(), user, group), 0);
}

// Users and groups that every Debian system has.
inline uid_t Daemon()
{
    const passwd* entry = ::getpwnam("daemon");
    return entry ? entry->pw_uid : 1;
}

inline gid_t WwwData()
{
    const group* entry = ::getgrnam("www-data");
    return entry ? entry->gr_gid : 33;
}

// The file's POSIX ACL in its long text form; empty when it has none
// beyond its mode.
inline QByteArray AclOf(const QString& path)
{
    acl_t acl = ::acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return "<keine ACL lesbar>";
    QByteArray text;
    if (::acl_equiv_mode(acl, nullptr) != 0) {
        char* chars = ::acl_to_text(acl, nullptr);
        text = chars;
        ::acl_free(chars);
    }
    ::acl_free(acl);
    return text;
}

// An ACL in the long text form that AclOf gives.
inline QByteArray AclText(const QByteArray& shortForm)
{
    acl_t acl = ::acl_from_text(shortForm.constData());
    char* chars = ::acl_to_text(acl, nullptr);
    const QByteArray text = chars;
    ::acl_free(chars);
    ::acl_free(acl);
    return text;
}

inline void SetAcl(const QString& path, acl_type_t type, const QByteArray& shortForm)
{
    acl_t acl = ::acl_from_text(shortForm.constData());
    QVERIFY(acl);
    const int set = ::acl_set_file(QFile::encodeName(path).constData(), type, acl);
    const int error = errno;
    ::acl_free(acl);
    if (set != 0 && error == ENOTSUP)
        QSKIP("the test folder's file system keeps no POSIX ACLs");
    QCOMPARE(set, 0);
}

inline QByteArray AttributeOf(const QString& path, const char* name)
{
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray("<fehlt>") : QByteArray(value, static_cast<int>(size));
}

inline void ChangeMode(const QString& path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
