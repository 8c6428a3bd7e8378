#pragma once

#include <QByteArray>
#include <QString>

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

// Replaces the file by one that holds exactly these bytes. The old file
// survives every failure intact. Throws FileError.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// True when the file test finds the file; never throws.
bool FileExists(const QString& path);

}  // namespace QUASTSAMMLUNG
