#pragma once

#include <QString>

#include <cstdint>

namespace SystemCalls {

// The leading major.minor.patch numbers of a kernel release such as
// "6.1.0-27-amd64" or "10.0.19045"; a missing one counts as 0.
struct KernelVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    bool known = false;  // false for a release without a leading number
};

KernelVersion ParseKernelRelease(const QString& release);

// The system's name for a kernel type as Qt reports it ("winnt", "linux"):
// "Windows", "Linux", or the kernel type itself for any other system.
QString KernelName(const QString& kernelType);

}  // namespace SystemCalls
