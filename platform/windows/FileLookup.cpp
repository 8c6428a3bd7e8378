/*
 * Finds files on Windows by opening them with CreateFileW and judging the open handle rather than
 * the path. LookUp follows every link and keeps a handle only to a regular disk file.
 * LookUpBeneath also opens the boundary and the file's parent folder, and places each handle
 * against the boundary through PlacesOf and IsWithin before it fills folder, folderPath and name.
 * ReadPiece, ReadPieceAt and StateOf work on a held handle; RemoveFound deletes by name only while
 * that name still leads to the held file's volume and index.
 */
#include "platform/system/FileLookup.h"

#include "platform/system/SystemErrors.h"
#include "platform/windows/Win32Path.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace SystemCalls {

using Windows::Place;
using Windows::Shown;
using Windows::Win32Path;

namespace {

// Sharing every access lets RemoveFound open the name with DELETE while the lookup's handle to the
// same file is still open.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Follows links and junctions, as a path does; folders open too.
HANDLE Open(const QString& path, DWORD access)
{
    return CreateFileW(Win32Path(path).c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

HANDLE Native(const FileHandle& handle)
{
    return reinterpret_cast<HANDLE>(handle.Native());
}

// What LookUp takes for nothing at the path: kind Missing with error 0, not a failure; a name
// Windows rejects counts too.
bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
        || error == ERROR_INVALID_NAME;
}

FoundFile Failed(int error)
{
    FoundFile found;
    found.error = error;
    return found;
}

FoundFile LeadsOut(const QString& outside)
{
    FoundFile found;
    found.leadsOut = true;
    found.outside = QDir::toNativeSeparators(outside);
    return found;
}

// Judges an open handle: a folder, a hidden or system file and anything
// but a file on a disk count as no file.
EntryKind KindOf(HANDLE handle, int& error)
{
    // On failure error is set and Missing returned; both lookups turn that into a failure.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information)) {
        error = static_cast<int>(GetLastError());
        return EntryKind::Missing;
    }
    // The folder test comes before the hidden and system marks, so a hidden folder is Folder.
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Folder;
    if (information.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return EntryKind::HiddenOrSystem;
    // GetFileType tells a disk file from a pipe or character device, which count as Special.
    return GetFileType(handle) == FILE_TYPE_DISK ? EntryKind::RegularFile : EntryKind::Special;
}

QString ParentOf(const QString& path)
{
    // For C:\site\docs\a.txt this is C:\site\docs; with no backslash, lastIndexOf gives -1,
    // clamped to 0, and the parent is empty.
    return path.left(std::max<qsizetype>(path.lastIndexOf(u'\\'), 0));
}

}  // namespace

FoundFile LookUp(const QString& path)
{
    // A NUL would end the wide string CreateFileW reads and look up a shorter path, so it is
    // refused.
    if (path.contains(QChar(u'\0')))
        return Failed(ERROR_INVALID_NAME);
    FoundFile found;
    if (path.isEmpty())
        return found;
    FileHandle file(reinterpret_cast<std::intptr_t>(Open(path, GENERIC_READ)));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        // Access denied and other errors are failures; only the missing kinds give an empty
        // result.
        if (!IsMissing(error))
            return Failed(static_cast<int>(error));
        return found;
    }
    int error = 0;
    found.kind = KindOf(Native(file), error);
    if (error != 0)
        return Failed(error);
    // Any other kind keeps only its kind; the handle closes when file leaves scope.
    if (found.kind == EntryKind::RegularFile)
        found.file = std::move(file);
    return found;
}

// Opens the file by handle and judges where the handle leads, links and
// junctions resolved, against where the boundary's handle leads. The
// folder that is to hold the new file is opened and judged the same way.
FoundFile LookUpBeneath(const QString& boundary, const QString& path)
{
    if (path.contains(QChar(u'\0')) || boundary.contains(QChar(u'\0')))
        return Failed(ERROR_INVALID_NAME);
    // Access 0 asks for no rights on the boundary's content; this handle serves only the two
    // PlacesOf calls.
    const FileHandle root(reinterpret_cast<std::intptr_t>(Open(boundary, 0)));
    if (!root.IsOpen())
        return Failed(static_cast<int>(GetLastError()));

    FoundFile found;
    // Write access to the attributes lets the read-only mark be lifted
    // through this handle; a file that allows only reading is still read.
    HANDLE handle = Open(path, GENERIC_READ | FILE_WRITE_ATTRIBUTES);
    // GetLastError is read right after the first open; if the retry fails too, the else branch
    // reads its own error.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        handle = Open(path, GENERIC_READ);
    FileHandle file(reinterpret_cast<std::intptr_t>(handle));
    QString folderPath;
    if (file.IsOpen()) {
        Place filePlace;
        Place rootPlace;
        if (const int error = Windows::PlacesOf(handle, Native(root), filePlace, rootPlace))
            return Failed(error);
        if (!Windows::IsWithin(filePlace, rootPlace, false))
            return LeadsOut(filePlace.onVolume ? path : Shown(filePlace.path));
        int error = 0;
        found.kind = KindOf(handle, error);
        if (error != 0)
            return Failed(error);
        // A folder, hidden, system or special entry returns with its kind only: no handle, no
        // folder, no name.
        if (found.kind != EntryKind::RegularFile)
            return found;
        found.file = std::move(file);
        // For C:/site/./docs/a.txt on the volume, shown is C:\site\docs\a.txt, folderPath
        // C:\site\docs and name a.txt.
        const QString shown = filePlace.onVolume ? QDir::toNativeSeparators(QDir::cleanPath(path))
                                                 : Shown(filePlace.path);
        folderPath = ParentOf(shown);
        found.name = shown.mid(folderPath.size() + 1);
    } else {
        const DWORD error = GetLastError();
        // Unlike LookUp, only a missing file counts here; a missing folder on the way,
        // ERROR_PATH_NOT_FOUND, is a failure.
        if (error != ERROR_FILE_NOT_FOUND)
            return Failed(static_cast<int>(error));
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(path));
        folderPath = ParentOf(shown);
        found.name = shown.mid(folderPath.size() + 1);
    }

    // The parent is placed against the boundary on its own, which also covers a file not there
    // yet.
    found.folder =
        FileHandle(reinterpret_cast<std::intptr_t>(Open(folderPath, FILE_LIST_DIRECTORY)));
    if (!found.folder.IsOpen())
        return Failed(static_cast<int>(GetLastError()));
    Place folderPlace;
    Place rootPlace;
    if (const int error =
            Windows::PlacesOf(Native(found.folder), Native(root), folderPlace, rootPlace))
        return Failed(error);
    if (!Windows::IsWithin(folderPlace, rootPlace, true))
        return LeadsOut((folderPlace.onVolume ? folderPath : Shown(folderPlace.path)) + u'\\'
                        + found.name);
    found.folderPath = folderPlace.onVolume ? folderPath : Shown(folderPlace.path);
    return found;
}

ReadResult ReadPiece(const FileHandle& file, char* data, std::int64_t size)
{
    DWORD count = 0;
    // ReadFile counts in a DWORD: a request is capped at 1 << 30 bytes, so asking for 5 GiB reads
    // at most 1 GiB.
    const DWORD wanted = static_cast<DWORD>(std::min<std::int64_t>(size, 1 << 30));
    if (!ReadFile(Native(file), data, wanted, &count, nullptr))
        return {0, static_cast<int>(GetLastError())};
    return {count, 0};
}

ReadResult ReadPieceAt(const FileHandle& file, std::int64_t offset, char* data, std::int64_t size)
{
    OVERLAPPED at{};
    // Offset 0x100000010 splits into Offset 0x10 and OffsetHigh 1; without FILE_FLAG_OVERLAPPED on
    // the handle the read waits at that offset.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::int64_t>(size, 1 << 30));
    if (!ReadFile(Native(file), data, wanted, &count, &at)) {
        const DWORD error = GetLastError();
        // Reading at or past the end fails with ERROR_HANDLE_EOF, turned into count 0 and no
        // error, as ReadPiece gives there.
        return {0, error == ERROR_HANDLE_EOF ? 0 : static_cast<int>(error)};
    }
    return {count, 0};
}

int StateOf(const FileHandle& file, FileState& state)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(Native(file), &information))
        return static_cast<int>(GetLastError());
    // High 1 and low 5 join to 0x100000005.
    const auto joined = [](DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; };
    state.device = information.dwVolumeSerialNumber;
    state.file = joined(information.nFileIndexHigh, information.nFileIndexLow);
    state.size =
        static_cast<std::int64_t>(joined(information.nFileSizeHigh, information.nFileSizeLow));
    state.modified = static_cast<std::int64_t>(joined(information.ftLastWriteTime.dwHighDateTime,
                                                      information.ftLastWriteTime.dwLowDateTime));
    state.readOnly = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return 0;
}

// Removed through a handle of its own to the name, once that is known to be
// the file found; the file goes when the last handle to it closes, so the
// lookup's handle is closed first.
int RemoveFound(FoundFile& found)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens the name itself, so a link swapped in at the name is
    // compared, not followed.
    FileHandle named(reinterpret_cast<std::intptr_t>(
        CreateFileW(Win32Path(found.folderPath + u'\\' + found.name).c_str(), DELETE, ShareAll,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (!named.IsOpen())
        return static_cast<int>(GetLastError());
    FileState atName;
    FileState held;
    if (const int error = StateOf(named, atName))
        return error;
    if (const int error = StateOf(found.file, held))
        return error;
    // Another file now at the name is left alone and reported with the stale-handle number.
    if (atName.device != held.device || atName.file != held.file)
        return NumberOfKind(ErrorKind::StaleHandle);
    found.file.Close();
    FILE_DISPOSITION_INFO disposition{};
    // The file is marked for deletion through named and goes once named, its last handle, closes.
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(Native(named), FileDispositionInfo, &disposition,
                                    sizeof disposition))
        return static_cast<int>(GetLastError());
    return named.Close();
}

}  // namespace SystemCalls
