/*
 * Ignores SIGXFSZ, so an oversized write fails instead of ending the process.
 */
#include "util/FileSizeSignal.h"

#include <csignal>

namespace QUASTSAMMLUNG {

void IgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace QUASTSAMMLUNG
