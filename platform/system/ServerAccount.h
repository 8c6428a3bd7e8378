#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace SystemCalls {

// The account a server process of ours runs under when this program runs
// as root, so that it reads files with the rights of the system's own
// server: its user, its group and its supplementary groups, as Apache takes
// them when it leaves root. Linux only.
struct Account {
    std::uint32_t user = 0;
    std::uint32_t group = 0;
    std::vector<std::uint32_t> groups;
};

bool RunsAsRoot();

// The account of that name; none when there is no such user.
std::optional<Account> LookUpAccount(const QString& name);

// Makes the account the owner of the file or folder: 0, or the error number.
int GiveToAccount(const QString& path, const Account& account);

// What a server's process does between fork and exec (for
// QProcess::setChildProcessModifier): a session of its own, the account
// when one is given, and SIGTERM when the thread that started it ends, so
// that the server never outlives the program that started it from its main
// thread. On failure the process ends with exit code 127 and a line on its
// error output.
std::function<void()> ServerChildSetup(const std::optional<Account>& account);

}  // namespace SystemCalls
