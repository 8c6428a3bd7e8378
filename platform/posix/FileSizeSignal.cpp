#include "platform/system/FileSizeSignal.h"

#include <csignal>

namespace SystemCalls {

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace SystemCalls
