#pragma once

#include <QByteArray>
#include <QString>

// Small helpers shared by the POSIX system calls.
namespace SystemCalls::Posix {

// The descriptor of a handle.
template <typename Handle>
int Descriptor(const Handle& handle)
{
    return static_cast<int>(handle.Native());
}

// The path's bytes as the system takes them; empty when the path holds a
// NUL, at which the system would cut it and name another file.
QByteArray EncodedPath(const QString& path);

// The target of the link name in folder: 0, or the error (EINVAL when it
// is no link).
int ReadLink(int folder, const QByteArray& name, QByteArray& target);

// The path that the system gives an open descriptor, through /proc: its
// place with every link resolved. Empty where /proc does not tell.
QByteArray PathOfDescriptor(int descriptor);

}  // namespace SystemCalls::Posix
