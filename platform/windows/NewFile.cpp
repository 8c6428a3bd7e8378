#include "platform/system/NewFile.h"

#include "platform/system/SystemErrors.h"
#include "platform/windows/Win32Path.h"

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

namespace SystemCalls {

namespace {

HANDLE Native(const FileHandle& handle)
{
    return reinterpret_cast<HANDLE>(handle.Native());
}

// Sets or clears the read-only mark through the handle; 0 or the error.
int MarkReadOnly(HANDLE file, bool readOnly, DWORD attributes)
{
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                    : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)
        ? 0
        : static_cast<int>(GetLastError());
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The second name of a file that is not to be kept after all.
void DropKept(const QString& keptPath)
{
    if (!keptPath.isEmpty())
        DeleteFileW(Windows::Win32Path(keptPath).c_str());
}

// Opens the second name of the old file so that it goes when the handle
// closes, also when the program ends otherwise; it must still be the old
// file. 0, or the error, and then the name is gone.
int HoldKept(const QString& keptPath, const FileState& old, FileHandle& kept)
{
    FileHandle held(reinterpret_cast<std::intptr_t>(
        CreateFileW(Windows::Win32Path(keptPath).c_str(), GENERIC_READ | DELETE,
                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (!held.IsOpen()) {
        const int error = static_cast<int>(GetLastError());
        DropKept(keptPath);
        return error;
    }
    FileState state;
    if (const int error = StateOf(held, state))
        return error;
    if (state.device != old.device || state.file != old.file)
        return NumberOfKind(ErrorKind::StaleHandle);
    kept = std::move(held);
    return 0;
}

// The new file under its name, once it is shown to be the file written.
std::optional<FileState> PlacedAfterClose(const std::wstring& target, const FileState& written)
{
    const FileHandle placed(reinterpret_cast<std::intptr_t>(
        CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    FileState state;
    if (!placed.IsOpen() || StateOf(placed, state) != 0 || state.device != written.device
        || state.file != written.file)
        return std::nullopt;
    return state;
}

}  // namespace

// A new file that was never put in place goes when its handle closes.
NewFile::~NewFile()
{
    if (file_.IsOpen() && !replaced_) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(Native(file_), FileDispositionInfo, &disposition,
                                   sizeof disposition);
    }
}

// Made by its path in the folder that was judged, then judged itself by its
// handle: it must lie in that very folder.
int NewFile::Create()
{
    for (;;) {
        const QString name = old_.name + QStringLiteral(".neu-")
            + QString::number(QRandomGenerator::global()->generate(), 16);
        const HANDLE handle = CreateFileW(
            Windows::Win32Path(old_.folderPath + u'\\' + name).c_str(), GENERIC_WRITE | DELETE, 0,
            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return static_cast<int>(GetLastError());
        }
        file_ = FileHandle(reinterpret_cast<std::intptr_t>(handle));
        temporaryName_ = name;
        Windows::Place made;
        Windows::Place folder;
        if (const int error = Windows::PlacesOf(handle, Native(old_.folder), made, folder))
            return error;
        made.path = made.path.substr(0, made.path.find_last_of(L'\\'));
        if (!Windows::IsWithin(made, folder, true) || Windows::IsWithin(made, folder, false))
            return ERROR_ACCESS_DENIED;
        return 0;
    }
}

int NewFile::Write(const char* data, std::int64_t size)
{
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::int64_t>(size, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(Native(file_), data, piece, &written, nullptr))
            return static_cast<int>(GetLastError());
        if (written == 0)
            return ERROR_WRITE_FAULT;
        data += written;
        size -= written;
    }
    return 0;
}

// The new file has the default attributes of a new file; nothing else of
// the old one is kept on Windows.
std::vector<Unkept> NewFile::KeepMetadata()
{
    return {};
}

// Of the kept old file only its read-only mark is given back, through the
// new file's handle, which still writes.
std::vector<Unkept> NewFile::RestoreMetadata(const KeptFile& kept)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(Native(file_), &information)
        || MarkReadOnly(Native(file_), kept.state.readOnly, information.dwFileAttributes) != 0)
        return {{Unkept::Part::Attribute, QStringLiteral("FILE_ATTRIBUTE_READONLY"),
                 static_cast<int>(GetLastError())}};
    return {};
}

// Windows renames over neither a read-only file nor an open one: the mark
// is lifted through the old file's handle, which is then closed, and put
// back if the rename fails.
//
// Nor does it keep the data of a file renamed over while a handle holds it
// (Wine 8 refuses the rename, and the POSIX rename of Windows 10 is not to
// be had everywhere): a file to be kept gets a second name beside it first,
// a hard link, which outlives the rename and then goes when the handle that
// keeps it closes. A file system without hard links keeps nothing.
ReplaceFailure NewFile::Replace(KeptFile* keep)
{
    if (!FlushFileBuffers(Native(file_)))
        return {ReplaceStep::Sync, static_cast<int>(GetLastError())};
    const std::wstring target = Windows::Win32Path(old_.folderPath + u'\\' + old_.name);

    DWORD oldAttributes = 0;
    bool lifted = false;
    QString keptPath;
    if (old_.file.IsOpen()) {
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(Native(old_.file), &information))
            return {ReplaceStep::Rename, static_cast<int>(GetLastError())};
        if (keep)
            keep->error = StateOf(old_.file, keep->state);
        oldAttributes = information.dwFileAttributes;
        if (oldAttributes & FILE_ATTRIBUTE_READONLY) {
            if (const int error = MarkReadOnly(Native(old_.file), false, oldAttributes))
                return {ReplaceStep::Rename, error};
            lifted = true;
        }
        if (keep && keep->error == 0) {
            keptPath = old_.folderPath + u'\\' + old_.name + QStringLiteral(".alt-")
                + QString::number(QRandomGenerator::global()->generate(), 16);
            if (!CreateHardLinkW(Windows::Win32Path(keptPath).c_str(), target.c_str(), nullptr)) {
                keep->error = static_cast<int>(GetLastError());
                keptPath.clear();
            }
        }
    }
    if (const int error = old_.file.Close()) {
        DropKept(keptPath);
        return {ReplaceStep::Close, error};
    }

    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::copy(target.begin(), target.end(), rename->FileName);
    if (!SetFileInformationByHandle(Native(file_), FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size()))) {
        const int error = static_cast<int>(GetLastError());
        DropKept(keptPath);
        if (lifted) {
            const HANDLE again = CreateFileW(target.c_str(), FILE_WRITE_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr);
            if (again != INVALID_HANDLE_VALUE) {
                MarkReadOnly(again, true, oldAttributes);
                CloseHandle(again);
            }
        }
        return {ReplaceStep::Rename, error};
    }
    replaced_ = true;
    temporaryName_.clear();
    if (!keptPath.isEmpty())
        keep->error = HoldKept(keptPath, keep->state, keep->file);
    FileState written;
    const int stateError = StateOf(file_, written);
    // The rename is done: a failing close says only that the new file may
    // not be complete on the disk.
    if (const int error = file_.Close())
        return {ReplaceStep::SyncFolder, error};
    // NTFS may set the time of the last write only when the handle closes.
    if (stateError == 0)
        placed_ = PlacedAfterClose(target, written);
    return {};
}

}  // namespace SystemCalls
