#include "util/FileMetadata.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <attr/libattr.h>
#endif

namespace QUASTSAMMLUNG {

namespace {

#ifdef Q_OS_LINUX
// Every attribute but those that /etc/xattr.conf marks to skip (ones only
// the kernel writes, other file systems' private ones). libattr's default
// check leaves out the ACLs too, for callers that do not keep the mode.
int KeepsAttribute(const char* name, struct error_context* context)
{
    return attr_copy_action(name, context) != ATTR_ACTION_SKIP;
}
#endif

}  // namespace

FileMetadata::FileMetadata(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    handle_ = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
#ifdef O_PATH
    // A file its writer may not read still shows owner, group and mode.
    if (handle_ < 0 && errno == EACCES)
        handle_ = ::open(encoded.constData(), O_PATH | O_CLOEXEC | O_NOFOLLOW);
#endif
}

FileMetadata::~FileMetadata()
{
    if (handle_ >= 0)
        ::close(handle_);
}

void FileMetadata::GiveTo(int handle) const
{
    struct stat status {};
    if (handle_ < 0 || ::fstat(handle_, &status) != 0)
        return;
    [[maybe_unused]] const bool ownerKept =
        ::fchown(handle, status.st_uid, status.st_gid) == 0
        || ::fchown(handle, static_cast<uid_t>(-1), status.st_gid) == 0;
#ifdef Q_OS_LINUX
    [[maybe_unused]] const int attributesKept =
        attr_copy_fd("", handle_, "", handle, KeepsAttribute, nullptr);
#endif
    // Last: a change of owner clears the set-ID bits, and an ACL sets the
    // group bits from its mask.
    [[maybe_unused]] const int modeKept = ::fchmod(handle, status.st_mode & 07777);
}

}  // namespace QUASTSAMMLUNG
