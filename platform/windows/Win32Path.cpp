/*
 * Turns Qt paths into the form the wide Win32 calls accept, and finds where open handles lie so
 * that one can be tested to lie inside another. PlacesOf takes the inner place in final-path form
 * first, then the outer in the inner's form, and fetches the inner again when only the outer had
 * to fall back to the volume form, so IsWithin compares like with like. Shown drops the prefix for
 * display.
 */
#include "platform/windows/Win32Path.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace SystemCalls::Windows {

std::wstring Win32Path(const QString& path)
{
    QString native = QDir::toNativeSeparators(path);
    // Below MAX_PATH, or when the path is already prefixed, only the separators change: C:/a/b
    // becomes C:\a\b.
    if (native.size() < MAX_PATH || native.startsWith(u"\\\\?\\"))
        return native.toStdWString();
    native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    // A UNC path keeps its server part: \\server\share becomes \\?\UNC\server\share.
    if (native.startsWith(u"\\\\"))
        native.replace(0, 2, QStringLiteral("\\\\?\\UNC\\"));
    else
        native.prepend(QStringLiteral("\\\\?\\"));
    return native.toStdWString();
}

int PlaceOf(HANDLE handle, Place& place, bool onVolume)
{
    constexpr DWORD Longest = 32768;
    std::wstring path(Longest, L'\0');
    // With onVolume set, the final-path call is skipped, and a length of 0 leads straight to the
    // volume form.
    const DWORD length = onVolume
        ? 0
        : GetFinalPathNameByHandleW(handle, path.data(), Longest,
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // A result of Longest or more means the buffer was too small.
    if (length > 0 && length < Longest) {
        path.resize(length);
        place = {path, false, 0};
        return 0;
    }
    // Any failure other than a too-small buffer is returned as it is. With onVolume set, no call
    // was made, so the error state is not read.
    if (!onVolume && GetLastError() != ERROR_MORE_DATA)
        return static_cast<int>(GetLastError());
    BY_HANDLE_FILE_INFORMATION information{};
    std::vector<char> buffer(sizeof(FILE_NAME_INFO) + Longest * sizeof(wchar_t));
    auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandle(handle, &information)
        || !GetFileInformationByHandleEx(handle, FileNameInfo, name,
                                         static_cast<DWORD>(buffer.size())))
        return static_cast<int>(GetLastError());
    // FileNameLength counts bytes and the name carries no terminator, hence the division.
    place = {std::wstring(name->FileName, name->FileNameLength / sizeof(wchar_t)), true,
             information.dwVolumeSerialNumber};
    return 0;
}

int PlacesOf(HANDLE inner, HANDLE outer, Place& innerPlace, Place& outerPlace)
{
    if (const int error = PlaceOf(inner, innerPlace, false))
        return error;
    if (const int error = PlaceOf(outer, outerPlace, innerPlace.onVolume))
        return error;
    // The inner is fetched again, in the volume form, only when the outer fell back and the inner
    // did not.
    return outerPlace.onVolume && !innerPlace.onVolume ? PlaceOf(inner, innerPlace, true) : 0;
}

bool IsWithin(const Place& inner, const Place& outer, bool sameCounts)
{
    if (inner.onVolume != outer.onVolume || inner.volume != outer.volume)
        return false;
    const QString folder = QString::fromStdWString(outer.path);
    const QString path = QString::fromStdWString(inner.path);
    if (sameCounts && path.compare(folder, Qt::CaseInsensitive) == 0)
        return true;
    // The added separator keeps C:\ab from counting as inside C:\a. A folder that already ends in
    // one, such as a drive root, is used as it is.
    return path.startsWith(folder.endsWith(u'\\') ? folder : folder + u'\\', Qt::CaseInsensitive);
}

QString Shown(const std::wstring& finalPath)
{
    QString shown = QString::fromStdWString(finalPath);
    if (shown.startsWith(u"\\\\?\\UNC\\"))
        return shown.replace(0, 8, QStringLiteral("\\\\"));
    if (shown.startsWith(u"\\\\?\\"))
        return shown.mid(4);
    return shown;
}

}  // namespace SystemCalls::Windows
