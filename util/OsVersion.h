#pragma once

#include "DesktopServices.h"

#include <QString>

namespace QUASTSAMMLUNG {

// The version record for a kernel release such as "6.1.0-27-amd64" or
// "10.0.19045": its leading major.minor.patch numbers (a missing one counts
// as 0) with platform id 2. A release without a leading number gives the
// all-zero record of a failed version query.
OsVersionRecord KernelReleaseVersion(const QString& release);

}  // namespace QUASTSAMMLUNG
