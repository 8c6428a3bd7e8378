#include "platform/system/FileSizeSignal.h"

namespace SystemCalls {

// Windows has no file size signal: a write past a limit fails by itself.
void IgnoreFileSizeSignal() {}

}  // namespace SystemCalls
