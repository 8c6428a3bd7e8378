#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

class DesktopServices;

namespace QUASTSAMMLUNG {

// Raised when a version does not fit the packed 32-bit number.
class VersionOverflow : public std::overflow_error {
public:
    VersionOverflow() : std::overflow_error("Überlauf") {}
};

// The program's version as shown behind its name: " (V1.0.102)".
QString GetAppVersionText(DesktopServices& desktop);

// major << 24 | minor << 16 | build, asked anew at every call.
std::int32_t GetWindowsVersionNumber(DesktopServices& desktop);

// "major.minor.build" of GetWindowsVersionNumber.
QString GetWindowsVersionText(DesktopServices& desktop);

// The running system's name and version text, e.g. "Windows 10.0.19045" or
// "Linux 6.1.0".
QString GetSystemText(DesktopServices& desktop);

}  // namespace QUASTSAMMLUNG
