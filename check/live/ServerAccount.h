#pragma once

#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>
#include <vector>

namespace SiteCheck {

// The account a private server runs under when this program runs as root,
// so that the server reads the site with the rights of the system's own
// server: its user, its group and its supplementary groups, as Apache takes
// them when it leaves root.
struct ServerAccount {
    uid_t user = 0;
    gid_t group = 0;
    std::vector<gid_t> groups;
};

bool RunsAsRoot();

// The account of that name; none when there is no such user.
std::optional<ServerAccount> LookUpAccount(const QString& name);

// Makes the account the owner of the file or folder, so that the server can
// read its configuration and write its logs there. False when that fails.
bool GiveToAccount(const QString& path, const ServerAccount& account);

// What the server's process does between fork and exec: a session of its
// own (Apache signals its whole process group when it stops), the account
// when one is given, and a SIGTERM when the thread that started it ends, so
// that the server never outlives this program. On failure the process ends
// with exit code 127 and a line on its error output.
std::function<void()> ServerChildSetup(const std::optional<ServerAccount>& account);

}  // namespace SiteCheck
