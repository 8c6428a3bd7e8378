#pragma once

#include "platform/system/FileHandle.h"

#include <QString>

#include <cstdint>

namespace SystemCalls {

// What stands at the end of a path.
enum class EntryKind { Missing, RegularFile, Folder, Special, HiddenOrSystem };

// A file found once and held open, so that every later step works on the
// same file, whatever is renamed or linked at its path meanwhile.
struct FoundFile {
    // The system's error number when the lookup failed; then nothing else
    // below counts.
    int error = 0;
    // A link led out of the boundary folder; nothing is opened then.
    bool leadsOut = false;
    // Where that link led, as far as it was followed.
    QString outside;
    EntryKind kind = EntryKind::Missing;
    // Open for reading when kind is RegularFile.
    FileHandle file;
    // The folder that holds the file, also one that is missing, and the
    // file's name in it; only a lookup beneath a boundary fills them.
    FileHandle folder;
    QString folderPath;
    QString name;
};

// Looks a path up with every link followed: for a read that has no
// boundary. Only a regular file is opened.
FoundFile LookUp(const QString& path);

// Looks path up beneath the folder boundary: links at the path and on the
// way are followed while they stay beneath it (an absolute link that names
// a place inside it too), at most 40 of them; one that leads out ends the
// lookup with leadsOut. Opens the boundary once and every folder below it
// by handle, so that a link swapped in on the way cannot lead out either.
// Only a regular file is opened; a FIFO or a device is named, not opened.
FoundFile LookUpBeneath(const QString& boundary, const QString& path);

// Reads up to size bytes from the file's current position: the count (0 at
// its end), or the system's error number.
struct ReadResult {
    std::int64_t count = 0;
    int error = 0;
};
ReadResult ReadPiece(const FileHandle& file, char* data, std::int64_t size);

// The same from the given offset, for a file read again from its start.
ReadResult ReadPieceAt(const FileHandle& file, std::int64_t offset, char* data, std::int64_t size);

// What tells one state of an open file from another: the file itself
// (device and inode, or volume and file index), its size, the time of its
// last change in the system's own unit, only ever compared, and whether it
// is marked read-only (no write for its owner, or the read-only attribute).
struct FileState {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    bool readOnly = false;

    friend bool operator==(const FileState&, const FileState&) = default;
};

// 0, or the system's error number.
int StateOf(const FileHandle& file, FileState& state);

// Removes the file that a lookup beneath a boundary found, by its name in
// the folder held open, while that name still leads to the file found; then
// syncs the folder. 0, or the system's error number (the one for a stale
// handle when the name leads to another file now).
int RemoveFound(FoundFile& found);

}  // namespace SystemCalls
