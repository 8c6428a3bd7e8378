/*
 * Finds a file to read and later replace, either by a plain path or beneath a boundary folder
 * without leaving it. LookUp lets the kernel follow links, while LookUpBeneath opens each folder
 * through BeneathResolver and reads the last name itself, rewriting the path for each link and
 * counting links against the resolver's limit. Either way a FIFO or device is never opened, and a
 * regular file is checked once more on its open handle. A file found beneath a boundary also keeps
 * a readable handle to its folder and its name, which RemoveFound uses to unlink it.
 */
#include "platform/system/FileLookup.h"

#include "platform/posix/BeneathResolver.h"
#include "platform/posix/PosixCalls.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemCalls {

using Posix::Descriptor;

namespace {

// Opening never blocks (a FIFO would wait for a writer) and never makes a
// terminal the program's own; O_NOFOLLOW where the caller followed the links.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

EntryKind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    return S_ISDIR(mode) ? EntryKind::Folder : EntryKind::Special;
}

FoundFile Failed(int error)
{
    FoundFile found;
    found.error = error;
    return found;
}

FoundFile LeadsOut(const QByteArray& outside)
{
    FoundFile found;
    found.leadsOut = true;
    // cleanPath drops the dots, so /srv/a/../b becomes /srv/b.
    found.outside = QDir::cleanPath(QFile::decodeName(outside));
    return found;
}

// The file name in folder: its kind judged before it is opened, so that a
// FIFO or device is never opened, and again on the open handle. False when
// a link stands there now, put in by someone else since it was read.
bool OpenInFolder(int folder, const QByteArray& name, FoundFile& found)
{
    struct stat status {};
    // A missing name is no error: found keeps no handle and no error, leaving room for a new file
    // there.
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            found.error = errno;
        return true;
    }
    if (S_ISLNK(status.st_mode))
        return false;
    found.kind = KindOf(status.st_mode);
    if (found.kind != EntryKind::RegularFile)
        return true;
    const int descriptor = ::openat(folder, name.constData(), ReadFlags | O_NOFOLLOW);
    if (descriptor < 0) {
        found.kind = EntryKind::Missing;
        // ELOOP from O_NOFOLLOW means a link took the file's place after fstatat; false lets the
        // caller read it as a link.
        if (errno == ELOOP)
            return false;
        if (errno != ENOENT)
            found.error = errno;
        return true;
    }
    found.file = FileHandle(descriptor);
    // The handle is checked again, for the file may have been swapped between fstatat and openat;
    // a handle to anything else is dropped.
    if (::fstat(descriptor, &status) != 0) {
        found.error = errno;
        return true;
    }
    found.kind = KindOf(status.st_mode);
    if (found.kind != EntryKind::RegularFile)
        found.file = FileHandle();
    return true;
}

// The folder as the new file's home: an O_PATH handle can neither be synced
// nor hold an O_TMPFILE, so it is opened again for reading.
int HoldFolder(int pathHandle, FoundFile& found)
{
    const int descriptor = ::openat(pathHandle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    found.folder = FileHandle(descriptor);
    found.folderPath = QFile::decodeName(Posix::PathOfDescriptor(descriptor));
    return 0;
}

// Splits a relative path at its last slash: folder and name.
std::pair<QByteArray, QByteArray> SplitLast(const QByteArray& path)
{
    // For instance a/b/c gives a/b and c, c gives an empty folder and c, and a/ gives a and an
    // empty name.
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArray(), path};
    return {path.left(slash), path.mid(slash + 1)};
}

}  // namespace

FoundFile LookUp(const QString& path)
{
    const QByteArray encoded = Posix::EncodedPath(path);
    // An empty path is no lookup and no error; a path that cannot be encoded is EINVAL.
    if (encoded.isEmpty())
        return Failed(path.isEmpty() ? 0 : EINVAL);
    FoundFile found;
    struct stat status {};
    if (::stat(encoded.constData(), &status) != 0) {
        // A missing file or a missing folder on the way means no file, not an error.
        if (errno != ENOENT && errno != ENOTDIR)
            found.error = errno;
        return found;
    }
    found.kind = KindOf(status.st_mode);
    if (found.kind != EntryKind::RegularFile)
        return found;
    const int descriptor = ::open(encoded.constData(), ReadFlags);
    if (descriptor < 0) {
        found.kind = EntryKind::Missing;
        if (errno != ENOENT && errno != ENOTDIR)
            found.error = errno;
        return found;
    }
    found.file = FileHandle(descriptor);
    if (::fstat(descriptor, &status) != 0)
        return Failed(errno);
    found.kind = KindOf(status.st_mode);
    if (found.kind != EntryKind::RegularFile)
        found.file = FileHandle();
    return found;
}

FoundFile LookUpBeneath(const QString& boundary, const QString& path)
{
    const QString root = QDir::cleanPath(boundary);
    const QString cleaned = QDir::cleanPath(path);
    const QString rootFolder = root.endsWith(u'/') ? root : root + u'/';
    // The cleaned path must begin with the boundary and a slash: with boundary /srv/site,
    // /srv/site/../x cleans to /srv/x and leads out, and so does /srv/site itself.
    if (!cleaned.startsWith(rootFolder))
        return LeadsOut(QFile::encodeName(cleaned));
    const QByteArray encodedRoot = Posix::EncodedPath(root);
    // The rest after the boundary, relative to it: /srv/site/a/b gives a/b.
    QByteArray target = Posix::EncodedPath(cleaned.mid(rootFolder.size()));
    if (encodedRoot.isEmpty() || target.isEmpty())
        return Failed(EINVAL);

    // The boundary itself is the user's choice: links in its own path count.
    const int rootDescriptor = ::open(encodedRoot.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootDescriptor < 0)
        return Failed(errno);
    // The boundary's descriptor is held for the whole loop, as the resolver needs it open.
    const FileHandle rootHandle(rootDescriptor);
    Posix::BeneathResolver resolver(rootDescriptor, encodedRoot);

    // Each pass opens the folder of target and looks at its last name; a link there rewrites
    // target and the pass starts over.
    for (;;) {
        const auto [dir, name] = SplitLast(target);
        // A target ending in a slash or .. names a folder, which a link target may bring in; only
        // that it is a folder is reported, with no handle.
        if (name.isEmpty() || name == "..") {
            const Posix::BeneathResolver::Folder folder = resolver.OpenFolder(target);
            if (folder.leadsOut)
                return LeadsOut(folder.outside);
            if (folder.error != 0)
                return Failed(folder.error);
            FoundFile found;
            found.kind = EntryKind::Folder;
            return found;
        }
        const Posix::BeneathResolver::Folder folder = resolver.OpenFolder(dir);
        if (folder.leadsOut)
            return LeadsOut(folder.outside + '/' + name);
        if (folder.error != 0)
            return Failed(folder.error);
        const int folderDescriptor = Descriptor(folder.handle);

        QByteArray linkTarget;
        // 0 means name is a link and linkTarget holds its target; EINVAL and ENOENT are taken
        // below as an entry that is no link and a missing one.
        const int linkError = Posix::ReadLink(folderDescriptor, name, linkTarget);
        if (linkError == 0) {
            if (!resolver.CountLink())
                return Failed(ELOOP);
            if (!linkTarget.startsWith('/')) {
                // A relative link is read from its own folder: in dir a/b a link to ../c makes
                // a/b/../c, which the resolver walks beneath the boundary.
                target = dir.isEmpty() ? linkTarget : dir + '/' + linkTarget;
                continue;
            }
            const std::optional<QByteArray> inside = resolver.InsideBoundary(linkTarget);
            if (!inside)
                return LeadsOut(linkTarget);
            target = *inside;
            continue;
        }
        if (linkError != EINVAL && linkError != ENOENT)
            return Failed(linkError);

        FoundFile found;
        // Only an existing entry is opened; OpenInFolder's false, a link that appeared since, also
        // counts against the limit, so an entry switching back and forth ends in ELOOP.
        if (linkError == EINVAL && !OpenInFolder(folderDescriptor, name, found)) {
            if (!resolver.CountLink())
                return Failed(ELOOP);
            continue;
        }
        if (found.error != 0)
            return found;
        found.name = QFile::decodeName(name);
        // Every result without an error gets its folder opened for reading, a missing name
        // included, so a new file can be made there.
        if (const int error = HoldFolder(folderDescriptor, found))
            return Failed(error);
        return found;
    }
}

ReadResult ReadPiece(const FileHandle& file, char* data, std::int64_t size)
{
    for (;;) {
        const ssize_t count = ::read(Descriptor(file), data, static_cast<size_t>(size));
        // 0 at the end of the file; a signal interrupting the read retries it.
        if (count >= 0)
            return {count, 0};
        if (errno != EINTR)
            return {0, errno};
    }
}

ReadResult ReadPieceAt(const FileHandle& file, std::int64_t offset, char* data, std::int64_t size)
{
    for (;;) {
        const ssize_t count = ::pread(Descriptor(file), data, static_cast<size_t>(size), offset);
        if (count >= 0)
            return {count, 0};
        if (errno != EINTR)
            return {0, errno};
    }
}

int StateOf(const FileHandle& file, FileState& state)
{
    struct stat status {};
    if (::fstat(Descriptor(file), &status) != 0)
        return errno;
    state.device = status.st_dev;
    state.file = status.st_ino;
    state.size = status.st_size;
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    state.modified = std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
    // Only the owner's write bit is judged, whoever runs the program.
    state.readOnly = (status.st_mode & S_IWUSR) == 0;
    return 0;
}

// POSIX removes by name only: the name is checked to lead to the file
// found right before it goes.
int RemoveFound(FoundFile& found)
{
    const int folder = Descriptor(found.folder);
    const QByteArray name = QFile::encodeName(found.name);
    struct stat atName {};
    struct stat held {};
    if (::fstatat(folder, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (::fstat(Descriptor(found.file), &held) != 0)
        return errno;
    // Another file at the name, put there since the lookup, is not removed.
    if (atName.st_dev != held.st_dev || atName.st_ino != held.st_ino)
        return ESTALE;
    if (::unlinkat(folder, name.constData(), 0) != 0)
        return errno;
    // The folder is synced so that the removal reaches the disk.
    return ::fsync(folder) == 0 ? 0 : errno;
}

}  // namespace SystemCalls
