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

// mode 0: " (V1.0.102)", mode 1: "1.0.102", any other mode: empty.
QString GetAppVersionText(DesktopServices& desktop, std::int32_t mode);

// major << 24 | minor << 16 | build, asked anew at every call.
std::int32_t GetWindowsVersionNumber(DesktopServices& desktop);

// "major.minor.build" of GetWindowsVersionNumber.
QString GetWindowsVersionText(DesktopServices& desktop);

// The running system's name and version text, e.g. "Windows 10.0.19045" or
// "Linux 6.1.0".
QString GetSystemText(DesktopServices& desktop);

}  // namespace QUASTSAMMLUNG
