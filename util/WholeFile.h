#pragma once

#include "platform/system/FileLookup.h"
#include "platform/system/NewFile.h"
#include "util/ReplaceUndo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace QUASTSAMMLUNG {

// What stopped a command at a file: the system's error number (or the one
// it would give), the file, and a German description that names the file
// (or the folder at fault), the reason and what the user can do.
class FileProblem : public std::runtime_error {
public:
    FileProblem(int number, QString path, QString description);
    int Number() const { return number_; }
    const QString& Path() const { return path_; }
    const QString& Description() const { return description_; }

private:
    int number_;
    QString path_;
    QString description_;
};

// A read or write that the system let fail.
class FileError : public FileProblem {
public:
    using FileProblem::FileProblem;
};

// A write the program declines, since it would reach outside the web root,
// overwrite what is no plain file, lose what the old file has, or leave the
// site unreadable to Apache. Nothing failed and nothing was changed: the
// user can mend the cause.
class Refusal : public FileProblem {
public:
    using FileProblem::FileProblem;
};

// Whether a replace keeps the way back to the old file.
enum class WayBack { None, Keep };

// One replace of a file inside a folder (the web root), step by step, so
// that a caller can stream: making it finds and judges the file (no byte is
// read yet), ReadPiece reads the old bytes through the handle that was
// judged, Write puts new bytes into a new file beside it, and Commit puts
// the new file in the old one's place. The old file is never changed: until
// Commit succeeds it stays as it was, and a replace dropped unfinished
// leaves nothing behind. A link at the path is followed while it stays
// inside the folder, also one written as an absolute path; the file that
// was judged is the one replaced, whatever is renamed or linked meanwhile.
// The new file keeps the old one's group, mode (with write for the owner:
// a read-only file becomes writable) and extended attributes, and its owner
// where the system allows it; where that cannot be, nothing is replaced.
// Every step throws FileError. With WayBack::Keep the replace keeps the way
// back to the old file (ReplaceUndo), which costs a hash of the new bytes.
class FileReplace {
public:
    // Refuses a path that leads out of the folder within, and a folder,
    // FIFO, device, hidden or system file at the path.
    FileReplace(const QString& path, const QString& within, WayBack wayBack = WayBack::None);
    FileReplace(const FileReplace&) = delete;
    FileReplace& operator=(const FileReplace&) = delete;

    bool HasOldFile() const;

    // The old file as it is now; only when there is one.
    const SystemCalls::FileState& OldState() const { return oldState_; }

    // Reads the next piece of the old file into buffer, at most its size,
    // and returns it; empty at the file's end, and always when there is no
    // old file. The buffer is the caller's, so that a long file is read
    // through one buffer.
    QByteArrayView ReadPiece(QByteArray& buffer);

    void Write(QByteArrayView piece);

    // Gives the new file the old one's metadata, checks it, and puts the
    // new file in place. Refuses, replacing nothing, where the metadata
    // cannot be kept. When only the last step fails, the sync of the
    // folder, the new file is in place but may not be safe on the disk yet:
    // the error says so.
    void Commit();

    // After Commit: the way back to the old file, which this gives up.
    ReplaceUndo TakeWayBack();

    // Commit for the way back: the new file gets the metadata of the kept
    // old file, exactly as it had it.
    void CommitAsKeptFile(const SystemCalls::KeptFile& kept);

    // Instead of Commit: removes the old file, while its name still leads
    // to it, and writes nothing.
    void RemoveOldFile();

private:
    void CreateNewFile();
    void Finish(const std::vector<SystemCalls::Unkept>& unkept, SystemCalls::KeptFile* keep);
    QString FolderShown() const;

    QString path_;
    QString within_;
    SystemCalls::FoundFile old_;
    SystemCalls::FileState oldState_;
    std::optional<SystemCalls::NewFile> new_;
    std::optional<QCryptographicHash> hash_;
    ReplaceUndo wayBack_;
};

// Memory ran out while the file was being rewritten; the old file stays.
FileError OutOfMemoryError(const QString& path);

// The file's bytes; empty when the file test does not find the file.
QByteArray ReadWholeFile(const QString& path);

// Replaces the file inside the folder within by one that holds exactly
// these bytes, as FileReplace does.
void WriteWholeFile(const QString& path, const QString& within, const QByteArray& bytes);

// Takes the next piece of a file's new content.
using ByteSink = std::function<void(QByteArrayView piece)>;

// The same, for content that produce hands to the sink piece by piece, so
// that a large text need not be assembled in memory first. An exception
// thrown by produce also leaves the old file intact and passes on.
void WriteWholeFile(const QString& path, const QString& within,
                    const std::function<void(const ByteSink&)>& produce);

// True when the file test finds the file; never throws.
bool FileExists(const QString& path);

}  // namespace QUASTSAMMLUNG
