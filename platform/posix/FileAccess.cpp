/*
 * Reads who owns a file and what its mode and POSIX access ACL grant, and maps user and group
 * names to IDs and user IDs to home folders. ReadFileAccess fills the FileAccess from stat, then
 * ReadAcl adds the ACL entries. The name look-ups share Find, which retries the reentrant calls
 * with a growing buffer.
 */
#include "platform/system/FileAccess.h"

#include <acl/libacl.h>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemCalls {

namespace {

unsigned Permissions(acl_entry_t entry)
{
    acl_permset_t permset = nullptr;
    // When the permission set cannot be read the entry counts as granting nothing; otherwise read,
    // write and execute map to 4, 2 and 1, so rwx gives 7 and r-x gives 5.
    if (::acl_get_permset(entry, &permset) != 0)
        return 0;
    return (::acl_get_perm(permset, ACL_READ) == 1 ? 4u : 0u)
        | (::acl_get_perm(permset, ACL_WRITE) == 1 ? 2u : 0u)
        | (::acl_get_perm(permset, ACL_EXECUTE) == 1 ? 1u : 0u);
}

unsigned Qualifier(acl_entry_t entry)
{
    void* const qualifier = ::acl_get_qualifier(entry);
    // An entry without a qualifier yields 0; the qualifier is a copy that acl_free releases once
    // the ID is taken.
    if (!qualifier)
        return 0;
    const unsigned id = *static_cast<const id_t*>(qualifier);
    ::acl_free(qualifier);
    return id;
}

// Adds the named entries, the owning group's entry and the mask of an
// extended ACL; a file system without ACLs has none to add.
int ReadAcl(const std::string& path, FileAccess& access)
{
    acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!acl)
        return errno == ENOTSUP ? 0 : errno;
    acl_entry_t entry = nullptr;
    for (int found = ::acl_get_entry(acl, ACL_FIRST_ENTRY, &entry); found == 1;
         found = ::acl_get_entry(acl, ACL_NEXT_ENTRY, &entry)) {
        // A tag that cannot be read stays undefined and falls to the default, so the entry is
        // skipped.
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        ::acl_get_tag_type(entry, &tag);
        switch (tag) {
        case ACL_USER: access.namedUsers.push_back({Qualifier(entry), Permissions(entry)}); break;
        case ACL_GROUP: access.namedGroups.push_back({Qualifier(entry), Permissions(entry)}); break;
        // With an extended ACL the mode's group bits hold the mask, so this entry's own
        // permissions replace the value ReadFileAccess derived from the mode.
        case ACL_GROUP_OBJ: access.owningGroupPermissions = Permissions(entry); break;
        case ACL_MASK:
            access.extendedAcl = true;
            access.mask = Permissions(entry);
            break;
        default: break;
        }
    }
    ::acl_free(acl);
    return 0;
}

// The reentrant look-ups, so that a check may run beside the window's
// thread; a buffer too small for the entry (a group of many members) grows.
template <typename Entry, typename LookUp>
const Entry* Find(Entry& entry, std::vector<char>& buffer, LookUp lookUp)
{
    Entry* found = nullptr;
    buffer.resize(4096);
    // The buffer doubles from 4096 bytes while the call reports ERANGE, and the last try uses 16
    // MiB; a name that is unknown, or still too large then, ends with found left null.
    while (lookUp(&entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    return found;
}

}  // namespace

int ReadFileAccess(const std::string& path, FileAccess& access)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return errno;
    // access is reset only after stat succeeded, so a failed stat leaves the caller's value as it
    // was; the ACL lists then start empty.
    access = {};
    access.owner = status.st_uid;
    access.group = status.st_gid;
    // Permission bits plus set-user-ID, set-group-ID and sticky; mode 0754, for instance, gives
    // owning group permissions 5.
    access.mode = status.st_mode & 07777;
    access.owningGroupPermissions = (access.mode >> 3) & 7;
    return ReadAcl(path, access);
}

std::optional<unsigned> UserId(const std::string& name)
{
    passwd entry{};
    std::vector<char> buffer;
    const passwd* const found =
        Find(entry, buffer, [&](passwd* e, char* b, std::size_t n, passwd** f) {
            return ::getpwnam_r(name.c_str(), e, b, n, f);
        });
    // An unknown name or a failed look-up gives no ID.
    return found ? std::optional<unsigned>(found->pw_uid) : std::nullopt;
}

std::optional<unsigned> GroupId(const std::string& name)
{
    group entry{};
    std::vector<char> buffer;
    const group* const found =
        Find(entry, buffer, [&](group* e, char* b, std::size_t n, group** f) {
            return ::getgrnam_r(name.c_str(), e, b, n, f);
        });
    return found ? std::optional<unsigned>(found->gr_gid) : std::nullopt;
}

std::string HomeFolder(unsigned user)
{
    passwd entry{};
    std::vector<char> buffer;
    const passwd* const found =
        Find(entry, buffer, [&](passwd* e, char* b, std::size_t n, passwd** f) {
            return ::getpwuid_r(user, e, b, n, f);
        });
    // Empty when the user is unknown or has no home folder recorded.
    return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
}

}  // namespace SystemCalls
