#pragma once

#include "platform/system/FileHandle.h"
#include "platform/system/FileLookup.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace SystemCalls {

// Something of the old file's metadata that the new one could not be given.
struct Unkept {
    enum class Part { Owner, Group, Mode, Attribute, SecurityLabel };
    Part part;
    // The group's name, the mode in octal, the attribute's name.
    QString name;
    // The system's error number, or 0 when the call worked but its result
    // was not the old one.
    int error = 0;
};

// The step of a replace that failed.
enum class ReplaceStep { Create, Write, Sync, Close, Rename, SyncFolder };

struct ReplaceFailure {
    ReplaceStep step = ReplaceStep::Create;
    int error = 0;
};

// An old file kept readable after a replace put another in its place: the
// way back to it, for as long as this is held.
struct KeptFile {
    // Open for reading while the old file is kept.
    FileHandle file;
    // The old file as it was before the replace, its read-only mark included.
    FileState state;
    // The system's error number when the old file could not be kept; the
    // replace went on without it.
    int error = 0;
};

// The new content of a file, written beside it in the same folder and then
// put in its place by a rename, so that the old file stays whole until then
// and is never changed itself. Whatever is left of an unfinished new file
// is removed when this is dropped.
class NewFile {
public:
    // old is the file to replace, found beneath a boundary; it must outlive
    // this.
    explicit NewFile(FoundFile& old) : old_(old) {}
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    // Creates the new, empty file beside the old one: 0, or the error.
    int Create();

    // Writes all the bytes: 0, or the error.
    int Write(const char* data, std::int64_t size);

    // Gives the new file what the old one has besides its bytes and checks
    // the result; empty when everything was kept.
    std::vector<Unkept> KeepMetadata();

    // The same from a kept old file, exactly as it had it: its read-only
    // mark stays. For the way back to that file.
    std::vector<Unkept> RestoreMetadata(const KeptFile& kept);

    // Syncs and closes the new file and renames it over the old one, then
    // syncs the folder. A failure before the rename leaves the old file in
    // place; after a failure of SyncFolder the new file is in place. With
    // keep, an old file that is replaced stays readable through keep->file
    // after the rename; where the system cannot keep it, keep->error says
    // why and the replace goes on.
    ReplaceFailure Replace(KeptFile* keep = nullptr);

    // After Replace: the new file as it stands in the old one's place, or
    // nothing where the system cannot tell.
    const std::optional<FileState>& Placed() const { return placed_; }

private:
    FoundFile& old_;
    FileHandle file_;
    // The new file's name in the folder while it has one.
    QString temporaryName_;
    bool replaced_ = false;
    std::optional<FileState> placed_;
};

}  // namespace SystemCalls
