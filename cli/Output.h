#pragma once

#include <QString>

namespace Cli {

// Results go to standard output, errors and refusals to standard error, in
// UTF-8 as they are, with LF line ends.
void PrintResult(const QString& text);
void PrintError(const QString& text);

}  // namespace Cli
