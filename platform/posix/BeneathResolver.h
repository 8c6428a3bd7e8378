#pragma once

#include "platform/system/FileHandle.h"

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

namespace SystemCalls::Posix {

// Resolves relative paths beneath one open folder, the boundary, following
// the links on the way only while they stay beneath it. Every step works on
// handles opened from the boundary's handle, so a folder swapped for a link
// meanwhile cannot lead out either.
class BeneathResolver {
public:
    // The folder a path leads to, or why it leads nowhere.
    struct Folder {
        FileHandle handle;
        int error = 0;
        bool leadsOut = false;
        // Where a path that leads out goes, as far as known.
        QByteArray outside;
    };

    // boundary stays open while this is used; given is its path as the
    // caller spelled it.
    BeneathResolver(int boundary, const QByteArray& given);

    // The system's own limit on links followed in one lookup.
    static constexpr int MaxLinks = 40;

    // Opens the folder at dir, relative to the boundary, as an O_PATH handle.
    Folder OpenFolder(const QByteArray& dir);

    // The part of an absolute link target beneath the boundary, relative to
    // it ("." for the boundary itself); nothing when it lies elsewhere.
    std::optional<QByteArray> InsideBoundary(const QByteArray& absolute) const;

    // Where a relative path leads when it climbs out of the boundary.
    QByteArray OutsidePath(const QByteArray& relative) const;

    // Counts one link more; false once there are too many.
    bool CountLink() { return ++links_ <= MaxLinks; }

private:
    Folder OpenByKernel(const QByteArray& dir);
    Folder Walk(const QByteArray& dir);
    // Whether name in the boundary's parent is the boundary itself.
    bool IsBoundaryFromAbove(const QByteArray& name) const;

    int boundary_;
    // The boundary's path with its links resolved, and as given.
    QByteArrayList prefixes_;
    int links_ = 0;
};

}  // namespace SystemCalls::Posix
