#include "platform/posix/BeneathResolver.h"

#include "platform/posix/PosixCalls.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace SystemCalls::Posix {

namespace {

// Cleared when the kernel has no openat2 or a sandbox forbids it.
std::atomic<bool> kernelResolves{true};

QByteArray Cleaned(const QByteArray& path)
{
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(path)));
}

std::deque<QByteArray> Components(const QByteArray& path)
{
    std::deque<QByteArray> components;
    for (const QByteArray& component : path.split('/'))
        if (!component.isEmpty() && component != ".")
            components.push_back(component);
    return components;
}

QByteArray Joined(const std::deque<QByteArray>& components)
{
    QByteArray path;
    for (const QByteArray& component : components)
        path += '/' + component;
    return path;
}

}  // namespace

BeneathResolver::BeneathResolver(int boundary, const QByteArray& given) : boundary_(boundary)
{
    const QByteArray canonical = PathOfDescriptor(boundary);
    if (!canonical.isEmpty())
        prefixes_.append(canonical);
    const QByteArray spelled = Cleaned(given);
    if (spelled.startsWith('/') && spelled != canonical)
        prefixes_.append(spelled);
}

std::optional<QByteArray> BeneathResolver::InsideBoundary(const QByteArray& absolute) const
{
    for (const QByteArray& prefix : prefixes_) {
        if (absolute == prefix)
            return QByteArray(".");
        const QByteArray folder = prefix.endsWith('/') ? prefix : prefix + '/';
        if (absolute.startsWith(folder))
            return absolute.mid(folder.size());
    }
    return std::nullopt;
}

QByteArray BeneathResolver::OutsidePath(const QByteArray& relative) const
{
    const QByteArray root = prefixes_.isEmpty() ? QByteArray("/") : prefixes_.first();
    return Cleaned(root + '/' + relative);
}

BeneathResolver::Folder BeneathResolver::OpenFolder(const QByteArray& dir)
{
    if (kernelResolves) {
        Folder folder = OpenByKernel(dir);
        if (folder.error != ENOSYS && folder.error != EPERM)
            return folder;
        kernelResolves = false;
    }
    return Walk(dir);
}

// openat2 refuses with EXDEV what would climb out or jump to an absolute
// path, and with EAGAIN when a rename races it; the walk below then tells
// where it leads, or resolves it after all: an absolute link into the
// boundary is no escape.
BeneathResolver::Folder BeneathResolver::OpenByKernel(const QByteArray& dir)
{
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const QByteArray path = dir.isEmpty() ? QByteArray(".") : dir;
    const long descriptor = ::syscall(SYS_openat2, boundary_, path.constData(), &how, sizeof how);
    Folder folder;
    if (descriptor >= 0) {
        folder.handle = FileHandle(descriptor);
        return folder;
    }
    const int error = errno;
    if (error == EXDEV || error == EAGAIN || error == ELOOP)
        return Walk(dir);
    folder.error = error;
    return folder;
}

bool BeneathResolver::IsBoundaryFromAbove(const QByteArray& name) const
{
    const FileHandle parent(::openat(boundary_, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.IsOpen())
        return false;
    const FileHandle entry(::openat(Descriptor(parent), name.constData(),
                                    O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat boundary {};
    struct stat named {};
    return entry.IsOpen() && ::fstat(boundary_, &boundary) == 0
        && ::fstat(Descriptor(entry), &named) == 0 && boundary.st_dev == named.st_dev
        && boundary.st_ino == named.st_ino;
}

// One component at a time, never following a link by itself: each link is
// read and its text put in front of what is left, an absolute one starting
// again at the boundary if it names a place beneath it.
BeneathResolver::Folder BeneathResolver::Walk(const QByteArray& dir)
{
    std::vector<FileHandle> below;
    std::deque<QByteArray> rest = Components(dir);
    Folder folder;
    while (!rest.empty()) {
        const QByteArray component = rest.front();
        rest.pop_front();
        const int current = below.empty() ? boundary_ : Descriptor(below.back());
        if (component == "..") {
            // A link may climb out and come back in by the boundary's own
            // name ("../web/x"); that is no escape while that name is still
            // the boundary.
            if (below.empty() && !rest.empty() && IsBoundaryFromAbove(rest.front())) {
                rest.pop_front();
                continue;
            }
            if (below.empty()) {
                folder.leadsOut = true;
                folder.outside = OutsidePath(".." + Joined(rest));
                return folder;
            }
            below.pop_back();
            continue;
        }
        const int descriptor =
            ::openat(current, component.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor >= 0) {
            below.emplace_back(descriptor);
            continue;
        }
        const int error = errno;
        QByteArray target;
        const int linkError =
            error == ENOTDIR || error == ELOOP ? ReadLink(current, component, target) : error;
        if (linkError != 0) {
            folder.error = linkError == EINVAL ? ENOTDIR : linkError;
            return folder;
        }
        if (!CountLink()) {
            folder.error = ELOOP;
            return folder;
        }
        if (target.startsWith('/')) {
            const std::optional<QByteArray> inside = InsideBoundary(target);
            if (!inside) {
                folder.leadsOut = true;
                folder.outside = Cleaned(target + Joined(rest));
                return folder;
            }
            below.clear();
            target = *inside;
        }
        const std::deque<QByteArray> spliced = Components(target);
        rest.insert(rest.begin(), spliced.begin(), spliced.end());
    }
    const int current = below.empty() ? boundary_ : Descriptor(below.back());
    const int descriptor = ::openat(current, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        folder.error = errno;
    else
        folder.handle = FileHandle(descriptor);
    return folder;
}

}  // namespace SystemCalls::Posix
