/*
 * Wraps a few POSIX calls for paths: turning a QString path into the bytes the system takes,
 * reading a symbolic link's target of any length, and finding the path behind an open descriptor
 * through /proc, which relies on the link reader.
 */
#include "platform/posix/PosixCalls.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace SystemCalls::Posix {

QByteArray EncodedPath(const QString& path)
{
    if (path.contains(QChar(u'\0')))
        return {};
    return QFile::encodeName(path);
}

int ReadLink(int folder, const QByteArray& name, QByteArray& target)
{
    // A link's text can be as long as a path; grow until it fits.
    for (qsizetype size = 256;; size *= 2) {
        target.resize(size);
        const ssize_t length =
            ::readlinkat(folder, name.constData(), target.data(), static_cast<size_t>(size));
        if (length < 0)
            return errno;
        // readlinkat adds no NUL and cuts a longer target to size bytes, so only a length below
        // size is surely whole; a 300-byte target fills 256 bytes, then fits in 512.
        if (length < size) {
            target.truncate(length);
            return 0;
        }
    }
}

QByteArray PathOfDescriptor(int descriptor)
{
    QByteArray path;
    // A target that does not start with '/' is no file path and counts as unknown.
    if (ReadLink(AT_FDCWD, "/proc/self/fd/" + QByteArray::number(descriptor), path) != 0
        || !path.startsWith('/'))
        return {};
    return path;
}

}  // namespace SystemCalls::Posix
