#pragma once

#include "DesktopServices.h"

#include <QString>

namespace QUASTSAMMLUNG {

// The version record for a kernel release such as "6.1.0-27-amd64" or
// "10.0.19045": its leading major.minor.patch numbers (a missing one counts
// as 0) with platform id 2. A release without a leading number gives the
// all-zero record of a failed version query.
OsVersionRecord KernelReleaseVersion(const QString& release);

// The system's name for a kernel type as Qt reports it ("winnt", "linux"):
// "Windows", "Linux", or the kernel type itself for any other system.
QString KernelName(const QString& kernelType);

}  // namespace QUASTSAMMLUNG
