/*
 * Looks up an account's user id, group id and supplementary groups, hands paths to that account,
 * and prepares what a server's child process runs between fork and exec: a new session, the switch
 * to the account, and a tie of its life to the parent's. LookUpAccount's result feeds both
 * GiveToAccount and ServerChildSetup.
 */
#include "platform/system/ServerAccount.h"

#include <QFile>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace SystemCalls {

// The ids are handled as 32-bit values; the build stops where uid_t or gid_t has another size.
static_assert(sizeof(uid_t) == sizeof(std::uint32_t) && sizeof(gid_t) == sizeof(std::uint32_t));

bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

std::optional<Account> LookUpAccount(const QString& name)
{
    const QByteArray user = name.toLocal8Bit();
    passwd record{};
    passwd* entry = nullptr;
    // Room for the record's strings; a record needing more makes getpwnam_r fail, and the account
    // counts as unknown.
    std::vector<char> strings(16384);
    if (::getpwnam_r(user.constData(), &record, strings.data(), strings.size(), &entry) != 0
        || !entry)
        return std::nullopt;
    Account account{entry->pw_uid, entry->pw_gid, {}};
    // The first call, with no buffer, only learns the number of groups into count; the second
    // fills them.
    int count = 0;
    ::getgrouplist(user.constData(), entry->pw_gid, nullptr, &count);
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(user.constData(), entry->pw_gid, groups.data(), &count) < 0)
        return std::nullopt;
    // The second call may set count again; only that many entries are kept.
    account.groups.assign(groups.begin(), groups.begin() + count);
    return account;
}

int GiveToAccount(const QString& path, const Account& account)
{
    return ::chown(QFile::encodeName(path).constData(), account.user, account.group) == 0 ? 0
                                                                                          : errno;
}

std::function<void()> ServerChildSetup(const std::optional<Account>& account)
{
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: system calls only.
    return [account, parent] {
        ::setsid();
        // Groups, then group, then user: once the user is no longer root, the other two could not
        // be changed.
        if (account
            && (::setgroups(account->groups.size(), account->groups.data()) != 0
                || ::setresgid(account->group, account->group, account->group) != 0
                || ::setresuid(account->user, account->user, account->user) != 0)) {
            static const char message[] = "setgroups/setresgid/setresuid failed\n";
            [[maybe_unused]] const ssize_t written =
                ::write(STDERR_FILENO, message, sizeof message - 1);
            ::_exit(127);
        }
        // After the change of user, which clears it; and the parent may have
        // ended before it took effect.
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(127);
    };
}

}  // namespace SystemCalls
