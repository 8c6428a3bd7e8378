/*
 * Wraps the POSIX calls for running the server under another account: looking up a user with its
 * groups, handing files to that user, and the function that runs in the child between fork and
 * exec, which takes on the account and ties the child's life to this process.
 */
#include "check/live/ServerAccount.h"

#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace SiteCheck {

bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

std::optional<ServerAccount> LookUpAccount(const QString& name)
{
    const QByteArray user = name.toLocal8Bit();
    const passwd* entry = ::getpwnam(user.constData());
    if (!entry)
        return std::nullopt;
    ServerAccount account{entry->pw_uid, entry->pw_gid, {}};
    // With a null buffer and a count of 0 the call fails but sets count to the number needed; the
    // second call then fills a vector of that size.
    int count = 0;
    ::getgrouplist(user.constData(), account.group, nullptr, &count);
    account.groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(user.constData(), account.group, account.groups.data(), &count) < 0)
        return std::nullopt;
    account.groups.resize(static_cast<std::size_t>(count));
    return account;
}

bool GiveToAccount(const QString& path, const ServerAccount& account)
{
    return ::chown(QFile::encodeName(path).constData(), account.user, account.group) == 0;
}

std::function<void()> ServerChildSetup(const std::optional<ServerAccount>& account)
{
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: system calls only.
    return [account, parent] {
        ::setsid();
        // setgroups needs root, so it comes first, and setresuid comes last because after it the
        // group can no longer be changed.
        if (account
            && (::setgroups(account->groups.size(), account->groups.data()) != 0
                || ::setresgid(account->group, account->group, account->group) != 0
                || ::setresuid(account->user, account->user, account->user) != 0)) {
            static const char message[] = "setgroups/setresgid/setresuid failed\n";
            // The result is ignored: the process ends at once either way.
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
            ::_exit(127);
        }
        // After the change of user, which clears it; and the parent may have
        // ended before it took effect.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(127);
    };
}

}  // namespace SiteCheck
