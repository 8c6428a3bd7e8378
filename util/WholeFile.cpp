#include "util/WholeFile.h"

#include "util/PathConvention.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <string>
#else
#include "util/FileMetadata.h"

#include <cstdlib>
#include <sys/stat.h>
#endif

namespace QUASTSAMMLUNG {

FileError::FileError(int number, QString path, QString description)
    : std::runtime_error(description.toStdString()),
      number_(number),
      path_(std::move(path)),
      description_(std::move(description))
{
}

namespace {

enum class Transfer { Read, Write };

// What stands at a path, as far as the file test cares.
enum class Entry { Missing, File, Folder, Special, HiddenOrSystem };

#ifdef Q_OS_WIN
// The path as the Win32 calls below need it. Beyond MAX_PATH they take only
// the \\?\ form, which Qt uses for its own calls on the same file; that
// form is absolute and is not cleaned by the system, so it is cleaned here.
std::wstring Win32Path(const QString& path)
{
    QString native = QDir::toNativeSeparators(path);
    if (native.size() < MAX_PATH || native.startsWith(u"\\\\?\\"))
        return native.toStdWString();
    native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (native.startsWith(u"\\\\"))
        native.replace(0, 2, QStringLiteral("\\\\?\\UNC\\"));
    else
        native.prepend(QStringLiteral("\\\\?\\"));
    return native.toStdWString();
}

// The attributes of the file a path leads to: GetFileAttributesW would
// describe a symbolic link or junction itself, not what it points to.
DWORD TargetAttributes(const std::wstring& win32Path)
{
    const HANDLE handle = CreateFileW(win32Path.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return INVALID_FILE_ATTRIBUTES;
    BY_HANDLE_FILE_INFORMATION information {};
    const bool known = GetFileInformationByHandle(handle, &information);
    const DWORD error = GetLastError();
    CloseHandle(handle);
    SetLastError(error);
    return known ? information.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

int LastSystemError()
{
    return static_cast<int>(GetLastError());
}

// Windows words its own messages in the user's language.
QString SystemReason(int number)
{
    return qt_error_string(number);
}
#else
int LastSystemError()
{
    return errno;
}

// The reasons a user meets most, in German; the system's own text otherwise.
QString SystemReason(int number)
{
    switch (number) {
    case EACCES: return QStringLiteral("Keine Berechtigung");
    case EPERM: return QStringLiteral("Vorgang nicht zulässig");
    case ENOENT: return QStringLiteral("Datei oder Ordner nicht gefunden");
    case ENOTDIR: return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
    case EISDIR: return QStringLiteral("Ist ein Ordner");
    case ENOSPC: return QStringLiteral("Kein Platz mehr auf dem Datenträger");
    case EDQUOT: return QStringLiteral("Speicherplatzkontingent überschritten");
    case EFBIG: return QStringLiteral("Datei zu groß");
    case EROFS: return QStringLiteral("Das Dateisystem ist nur lesbar");
    case EIO: return QStringLiteral("Ein-/Ausgabefehler");
    case EBUSY: return QStringLiteral("Gerät oder Ressource belegt");
    case ELOOP: return QStringLiteral("Zu viele Ebenen symbolischer Verknüpfungen");
    case ENAMETOOLONG: return QStringLiteral("Dateiname zu lang");
    case EMFILE: return QStringLiteral("Zu viele offene Dateien");
    case EINVAL: return QStringLiteral("Ungültiges Argument");
    default: return qt_error_string(number);
    }
}
#endif

// One substitution for all four parts: a path may hold "%1" or "%3F" itself.
FileError MakeError(Transfer transfer, const QString& path, int number, const QString& reason)
{
    const QString verb = transfer == Transfer::Read ? QStringLiteral("gelesen")
                                                    : QStringLiteral("geschrieben");
    return FileError(number, path,
                     QStringLiteral("Die Datei „%1“ konnte nicht %2 werden: %3 (Fehler %4).")
                         .arg(QDir::toNativeSeparators(path), verb, reason,
                              QString::number(number)));
}

FileError NumberedError(Transfer transfer, const QString& path, int number)
{
    return MakeError(transfer, path, number, SystemReason(number));
}

// Takes the system's error number right after a failed call; Qt reports some
// failures (a short write) without one, so those count as I/O errors.
FileError SystemError(Transfer transfer, const QString& path)
{
    int number = LastSystemError();
    if (number == 0) {
#ifdef Q_OS_WIN
        number = static_cast<int>(ERROR_WRITE_FAULT);
#else
        number = EIO;
#endif
    }
    return NumberedError(transfer, path, number);
}

void ClearSystemError()
{
#ifdef Q_OS_WIN
    SetLastError(0);
#else
    errno = 0;
#endif
}

// The system would cut a name at a NUL and use another file.
void RefuseNul(const QString& path, Transfer transfer)
{
    if (!path.contains(QChar(u'\0')))
        return;
#ifdef Q_OS_WIN
    throw NumberedError(transfer, path, static_cast<int>(ERROR_INVALID_NAME));
#else
    throw NumberedError(transfer, path, EINVAL);
#endif
}

// The file test: a regular file counts, symlinks followed; on Windows hidden
// and system files do not. A leading dot is part of a name, not a mark.
// Errors name the file as the user knows it, shown.
Entry LookUp(const QString& path, Transfer transfer, const QString& shown)
{
    RefuseNul(path, transfer);
#ifdef Q_OS_WIN
    const DWORD attributes = TargetAttributes(Win32Path(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
            || error == ERROR_INVALID_NAME)
            return Entry::Missing;
        throw NumberedError(transfer, shown, static_cast<int>(error));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Entry::Folder;
    if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return Entry::HiddenOrSystem;
    return Entry::File;
#else
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Entry::Missing;
        throw SystemError(transfer, shown);
    }
    if (S_ISREG(status.st_mode))
        return Entry::File;
    return S_ISDIR(status.st_mode) ? Entry::Folder : Entry::Special;
#endif
}

// Something the file test does not see must not be overwritten unseen.
FileError NotAFileError(Entry entry, const QString& path)
{
#ifdef Q_OS_WIN
    const int number = static_cast<int>(ERROR_ACCESS_DENIED);
#else
    const int number = entry == Entry::Folder ? EISDIR : EINVAL;
#endif
    QString reason;
    switch (entry) {
    case Entry::Folder:
        reason = QStringLiteral("An ihrer Stelle steht ein Ordner");
        break;
    case Entry::HiddenOrSystem:
        reason = QStringLiteral("Sie ist versteckt oder eine Systemdatei");
        break;
    default:
        reason = QStringLiteral("An ihrer Stelle steht keine gewöhnliche Datei");
        break;
    }
    return MakeError(Transfer::Write, path, number, reason);
}

// The folder's path with every link in it resolved.
QString CanonicalFolder(const QString& folder, const QString& shown)
{
#ifdef Q_OS_WIN
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        throw NumberedError(Transfer::Write, shown, static_cast<int>(ERROR_PATH_NOT_FOUND));
    return canonical;
#else
    char* resolved = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    if (!resolved)
        throw SystemError(Transfer::Write, shown);
    const QString canonical = QFile::decodeName(resolved);
    std::free(resolved);
    return canonical;
#endif
}

// The file a write really replaces: the links at the path followed and its
// folder spelled without links, so that every later step names the same
// file. Whoever may put a link into the folder `within` must not make the
// write replace a file outside it: such a path is refused.
QString ResolveWithin(const QString& path, const QString& within)
{
    RefuseNul(path, Transfer::Write);
    // The system's own limit on links followed in one lookup.
    constexpr int MaxLinks = 40;
    QFileInfo target(path);
    for (int links = 0; target.isSymbolicLink(); ++links) {
        if (links == MaxLinks) {
#ifdef Q_OS_WIN
            throw NumberedError(Transfer::Write, path, static_cast<int>(ERROR_CANT_RESOLVE_FILENAME));
#else
            throw NumberedError(Transfer::Write, path, ELOOP);
#endif
        }
        target.setFile(target.symLinkTarget());
    }
    const QString resolved =
        QDir(CanonicalFolder(target.absolutePath(), path)).filePath(target.fileName());
    const QString boundary = CanonicalFolder(within, path);
    const QString inside = boundary.endsWith(u'/') ? boundary : boundary + u'/';
    if (resolved.startsWith(inside, PathConvention::Native().nameCase))
        return resolved;
#ifdef Q_OS_WIN
    const int number = static_cast<int>(ERROR_ACCESS_DENIED);
#else
    const int number = EPERM;
#endif
    throw MakeError(Transfer::Write, path, number,
                    QStringLiteral("Sie verweist auf „%1“ außerhalb des Ordners „%2“")
                        .arg(QDir::toNativeSeparators(resolved), QDir::toNativeSeparators(boundary)));
}

// A read-only file is replaced like any other: the user chose to rewrite
// it, yet Windows will not rename over it and QSaveFile refuses a file its
// user may not write. The mark is lifted first and put back unless the file
// was replaced; the new file keeps the other bits.
class ReadOnlyLift {
public:
    ReadOnlyLift(const QString& path, const QString& shown) : path_(path)
    {
#ifdef Q_OS_WIN
        const DWORD attributes = TargetAttributes(Win32Path(path));
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY))
            return;
        if (!SetFileAttributesW(Win32Path(path).c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
            throw SystemError(Transfer::Write, shown);
        oldMark_ = attributes;
#else
        struct stat status {};
        const QByteArray encoded = QFile::encodeName(path);
        if (::stat(encoded.constData(), &status) != 0 || (status.st_mode & S_IWUSR))
            return;
        if (::chmod(encoded.constData(), (status.st_mode & 07777) | S_IWUSR) != 0)
            throw SystemError(Transfer::Write, shown);
        oldMark_ = status.st_mode & 07777;
#endif
        lifted_ = true;
    }

    ReadOnlyLift(const ReadOnlyLift&) = delete;
    ReadOnlyLift& operator=(const ReadOnlyLift&) = delete;

    ~ReadOnlyLift()
    {
        if (!lifted_ || replaced_)
            return;
#ifdef Q_OS_WIN
        SetFileAttributesW(Win32Path(path_).c_str(), oldMark_);
#else
        ::chmod(QFile::encodeName(path_).constData(), oldMark_);
#endif
    }

    void Replaced() { replaced_ = true; }

private:
    QString path_;
#ifdef Q_OS_WIN
    DWORD oldMark_ = 0;
#else
    mode_t oldMark_ = 0;
#endif
    bool lifted_ = false;
    bool replaced_ = false;
};

// QSaveFile writes beside the file and renames over it, so the old file stays
// whole on every failure. Qt can report a short write as success, hence the
// count check of every piece and the flush before commit. A new file belongs
// to whoever writes it, so what it keeps of the old one is given to it
// before the rename.
void ReplaceThroughSaveFile(const QString& path, const QString& shown,
                            const std::function<void(const ByteSink&)>& produce)
{
#ifndef Q_OS_WIN
    const FileMetadata oldMetadata(path);
#endif
    QSaveFile file(path);
    ClearSystemError();
    if (!file.open(QIODevice::WriteOnly))
        throw SystemError(Transfer::Write, shown);
#ifndef Q_OS_WIN
    oldMetadata.GiveTo(file.handle());
#endif
    try {
        produce([&](QByteArrayView piece) {
            ClearSystemError();
            if (file.write(piece.data(), piece.size()) != piece.size())
                throw SystemError(Transfer::Write, shown);
        });
        ClearSystemError();
        if (!file.flush())
            throw SystemError(Transfer::Write, shown);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    ClearSystemError();
    if (!file.commit())
        throw SystemError(Transfer::Write, shown);
}

}  // namespace

QByteArray ReadWholeFile(const QString& path)
{
    if (LookUp(path, Transfer::Read, path) != Entry::File)
        return {};
    QFile file(path);
    ClearSystemError();
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw SystemError(Transfer::Read, path);
    QByteArray bytes(file.size(), Qt::Uninitialized);
    ClearSystemError();
    const qint64 count = file.read(bytes.data(), bytes.size());
    if (count < 0)
        throw SystemError(Transfer::Read, path);
    bytes.truncate(count);
    return bytes;
}

void WriteWholeFile(const QString& path, const QString& within, const QByteArray& bytes)
{
    WriteWholeFile(path, within, [&bytes](const ByteSink& sink) { sink(bytes); });
}

void WriteWholeFile(const QString& path, const QString& within,
                    const std::function<void(const ByteSink&)>& produce)
{
    const QString target = ResolveWithin(path, within);
    const Entry entry = LookUp(target, Transfer::Write, path);
    if (entry != Entry::File && entry != Entry::Missing)
        throw NotAFileError(entry, path);
    ReadOnlyLift lift(target, path);
    ReplaceThroughSaveFile(target, path, produce);
    lift.Replaced();
}

bool FileExists(const QString& path)
{
    try {
        return LookUp(path, Transfer::Read, path) == Entry::File;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace QUASTSAMMLUNG
