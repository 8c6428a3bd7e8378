#pragma once

#include <QString>

namespace QUASTSAMMLUNG {

// What replacing a file on a POSIX system keeps of it besides its bytes:
// owner, group, mode and extended attributes (POSIX ACLs, SELinux labels,
// user attributes). The old file is held open from before its replacement
// is written, so that what is kept comes from the file that is replaced.
class FileMetadata {
public:
    // Nothing is kept of a file that is not there.
    explicit FileMetadata(const QString& path);
    ~FileMetadata();
    FileMetadata(const FileMetadata&) = delete;
    FileMetadata& operator=(const FileMetadata&) = delete;

    // Gives the new file, open as handle, as much as the system lets its
    // writer give: only root may give a file to another user, any writer may
    // give it to a group it belongs to. What is refused stays as for any new
    // file.
    void GiveTo(int handle) const;

private:
    int handle_ = -1;
};

}  // namespace QUASTSAMMLUNG
