#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <stdexcept>

namespace QUASTSAMMLUNG {

// A failed read or write: the system's error number, the file, and a German
// description that names both the file and the reason.
class FileError : public std::runtime_error {
public:
    FileError(int number, QString path, QString description);
    int Number() const { return number_; }
    const QString& Path() const { return path_; }
    const QString& Description() const { return description_; }

private:
    int number_;
    QString path_;
    QString description_;
};

// The file's bytes; empty when the file test does not find the file.
QByteArray ReadWholeFile(const QString& path);

// Replaces the file by one that holds exactly these bytes, through a new
// file beside it that is renamed over it: the old file survives every failure
// intact. A symlink stays a link and its target is replaced, as long as the
// target lies inside the folder `within` (the web root): a path that leads
// out of it is refused untouched, as is whatever the file test does not see
// (a folder, a FIFO, a hidden or system file on Windows). The new file keeps
// the old one's mode, and on POSIX systems its group, owner and extended
// attributes as far as the system lets the writer give them; a read-only
// file becomes writable. Throws FileError.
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
