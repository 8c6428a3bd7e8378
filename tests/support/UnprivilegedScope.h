#pragma once

#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// Root ignores permission bits, so permission cases run as nobody then:
// real and effective user nobody (Qt asks access(), which looks at the real
// user), primary group nogroup, and only the supplementary groups given, so
// that root's groups decide nothing. Root stays the saved user, so the scope
// can take everything back. The paths given become nobody's first. As
// another user, nothing changes.
class UnprivilegedScope {
public:
    static constexpr uid_t Nobody = 65534;
    static constexpr gid_t NoGroup = 65534;

    explicit UnprivilegedScope(const QStringList& ownedByUser = {},
                               const std::vector<gid_t>& groups = {})
    {
        if (::geteuid() != 0)
            return;
        for (const QString& path : ownedByUser)
            if (::chown(QFile::encodeName(path).constData(), Nobody, NoGroup) != 0)
                qFatal("chown failed for %s", qPrintable(path));
        oldGroups_.resize(static_cast<std::size_t>(::getgroups(0, nullptr)));
        if (::getgroups(static_cast<int>(oldGroups_.size()), oldGroups_.data()) < 0
            || ::getresgid(&oldGid_[0], &oldGid_[1], &oldGid_[2]) != 0)
            qFatal("reading root's groups failed");
        if (::setgroups(groups.size(), groups.data()) != 0)
            qFatal("setgroups failed");
        if (::setresgid(NoGroup, NoGroup, oldGid_[2]) != 0)
            qFatal("setresgid(nogroup) failed");
        if (::setresuid(Nobody, Nobody, 0) != 0)
            qFatal("setresuid(nobody) failed");
        dropped_ = true;
    }
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
    ~UnprivilegedScope()
    {
        if (!dropped_)
            return;
        if (::setresuid(0, 0, 0) != 0 || ::setresgid(oldGid_[0], oldGid_[1], oldGid_[2]) != 0
            || ::setgroups(oldGroups_.size(), oldGroups_.data()) != 0)
            qFatal("taking back root's user and groups failed");
    }

private:
    bool dropped_ = false;
    std::vector<gid_t> oldGroups_;
    gid_t oldGid_[3]{};
};
