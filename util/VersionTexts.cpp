#include "util/VersionTexts.h"

#include "platform/api/DesktopServices.h"

#include <QCoreApplication>

namespace QUASTSAMMLUNG {

namespace {

// The platform family whose build-number field already holds the packed
// number (major and minor in its high word).
constexpr std::uint32_t PackedBuildPlatform = 1;

}  // namespace

QString GetAppVersionText(DesktopServices& desktop)
{
    const ProgramVersion version = desktop.AppVersion();
    return QCoreApplication::translate("VersionTexts", " (V%1.%2.%3)")
        .arg(version.major)
        .arg(version.minor)
        .arg(version.revision);
}

std::int32_t GetWindowsVersionNumber(DesktopServices& desktop)
{
    const OsVersionRecord record = desktop.ReadOsVersion();
    if (record.platformId == PackedBuildPlatform)
        return static_cast<std::int32_t>(record.buildNumber);

    // The major version fills the sign byte; 128 and above does not fit a
    // positive 32-bit number.
    const std::uint32_t major = record.majorVersion & 255u;
    if (major >= 128u)
        throw VersionOverflow();
    return static_cast<std::int32_t>((major << 24) | ((record.minorVersion & 255u) << 16)
                                     | (record.buildNumber & 65535u));
}

QString GetWindowsVersionText(DesktopServices& desktop)
{
    const auto packed = static_cast<std::uint32_t>(GetWindowsVersionNumber(desktop));
    return QStringLiteral("%1.%2.%3")
        .arg(packed >> 24)
        .arg((packed >> 16) & 255u)
        .arg(packed & 65535u);
}

QString GetSystemText(DesktopServices& desktop)
{
    return desktop.OsName() + QLatin1Char(' ') + GetWindowsVersionText(desktop);
}

}  // namespace QUASTSAMMLUNG
