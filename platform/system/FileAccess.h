#pragma once

#include <optional>
#include <string>
#include <vector>

namespace SystemCalls {

// Permission bits as the mode and POSIX ACLs spell them.
inline constexpr unsigned ReadBit = 4;
inline constexpr unsigned SearchBit = 1;

// Who may do what with a file: its owner, group and mode, and the entries
// of an extended POSIX ACL. With such an ACL the mode's group bits are the
// mask, and the owning group has an entry of its own.
struct FileAccess {
    struct Entry {
        unsigned id = 0;
        unsigned permissions = 0;
    };

    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;  // the permission bits only, e.g. 0644
    bool extendedAcl = false;
    unsigned owningGroupPermissions = 0;
    unsigned mask = 7;
    std::vector<Entry> namedUsers;
    std::vector<Entry> namedGroups;
};

// Reads the access facts of the file the path reaches, symlinks followed as
// the web server follows them: 0, or the system's error number.
int ReadFileAccess(const std::string& path, FileAccess& access);

// The ids of the named user and group, if this computer has them.
std::optional<unsigned> UserId(const std::string& name);
std::optional<unsigned> GroupId(const std::string& name);

// The user's home folder; empty when the user is unknown.
std::string HomeFolder(unsigned user);

}  // namespace SystemCalls
