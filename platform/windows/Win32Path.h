#pragma once

#include <QString>
#include <qt_windows.h>

#include <string>

namespace SystemCalls::Windows {

// The path as the Win32 calls need it: beyond MAX_PATH they take only the
// \\?\ form, which is absolute and not cleaned by the system.
std::wstring Win32Path(const QString& path);

// Where an open file or folder lies, every link and junction resolved: its
// final path in the \\?\ form, or, where the system cannot give that (Wine
// beyond MAX_PATH), its path on its volume with the volume's number.
struct Place {
    std::wstring path;
    bool onVolume = false;
    DWORD volume = 0;
};

// 0, or the error; onVolume asks for the second form.
int PlaceOf(HANDLE handle, Place& place, bool onVolume);

// The places of two handles in the same form, so that they compare.
int PlacesOf(HANDLE inner, HANDLE outer, Place& innerPlace, Place& outerPlace);

// Whether inner lies inside outer, or is outer itself when that counts.
bool IsWithin(const Place& inner, const Place& outer, bool sameCounts);

// A final path as the user writes it, without the \\?\ prefix.
QString Shown(const std::wstring& finalPath);

}  // namespace SystemCalls::Windows
