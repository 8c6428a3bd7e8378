#pragma once

#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <sys/types.h>
#include <unistd.h>

// Root ignores permission bits, so permission cases run as nobody then, with
// real and effective user both nobody (Qt asks access(), which looks at the
// real user); root stays the saved user, so the scope can take it back.
// The paths given become nobody's first. As another user, nothing changes.
class UnprivilegedScope {
public:
    static constexpr uid_t Nobody = 65534;

    explicit UnprivilegedScope(const QStringList& ownedByUser = {})
    {
        if (::geteuid() != 0)
            return;
        for (const QString& path : ownedByUser)
            if (::chown(QFile::encodeName(path).constData(), Nobody, Nobody) != 0)
                qFatal("chown failed for %s", qPrintable(path));
        if (::setresuid(Nobody, Nobody, 0) != 0)
            qFatal("setresuid(nobody) failed");
        dropped_ = true;
    }
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
    ~UnprivilegedScope()
    {
        if (dropped_ && ::setresuid(0, 0, 0) != 0)
            qFatal("setresuid(root) failed");
    }

private:
    bool dropped_ = false;
};
