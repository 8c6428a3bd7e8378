/*
 * Parses a kernel release's leading numbers and names a kernel type for display.
 */
#include "platform/system/OsVersion.h"

#include <QRegularExpression>

namespace SystemCalls {

KernelVersion ParseKernelRelease(const QString& release)
{
    // For "6.1.0-27-amd64" this gives 6, 1, 0; for "10" the absent groups capture nothing and
    // toUInt turns them into 0.
    static const QRegularExpression leadingNumbers(
        QStringLiteral(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?)"));
    const QRegularExpressionMatch match = leadingNumbers.match(release);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toUInt(), match.captured(2).toUInt(), match.captured(3).toUInt(),
            true};
}

QString KernelName(const QString& kernelType)
{
    if (kernelType == QLatin1String("winnt"))
        return QStringLiteral("Windows");
    if (kernelType == QLatin1String("linux"))
        return QStringLiteral("Linux");
    return kernelType;
}

}  // namespace SystemCalls
