#include "platform/system/FileSizeSignal.h"

#include <csignal>

namespace SystemCalls {

void IgnoreFileSizeSignal()
{
    // Fails only for a signal number the system does not know.
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}

}  // namespace SystemCalls
