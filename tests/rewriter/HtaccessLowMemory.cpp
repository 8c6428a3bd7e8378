// Rewrites a .htaccess as the program does, with the address space limited
// to what this process has mapped now and the given KiB more, so that memory
// runs out at a chosen stage. Exits 0 when the rewrite succeeds; prints the
// error's description and exits 1 when it reports one. Anything else, an
// exception that escapes included, ends it abnormally.
// Usage: htaccess_low_memory WEB-ROOT PAGE KIB

#include "core/HtaccessFile.h"
#include "util/WholeFile.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The process's mapped size in bytes, read without allocating.
rlim_t MappedBytes()
{
    std::FILE* const statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1)
        std::abort();
    std::fclose(statm);
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const QString webRoot = QFile::decodeName(argv[1]);
    const QString page = QFile::decodeName(argv[2]);
    const rlim_t margin = std::strtoull(argv[3], nullptr, 10) * 1024;

    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    const rlimit before = limit;
    limit.rlim_cur = MappedBytes() + margin;
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;
    try {
        WriteHtaccess(webRoot, page, QUASTSAMMLUNG::PathConvention::Posix());
    } catch (const QUASTSAMMLUNG::FileProblem& error) {
        // The message was made under the limit; printing it need not be.
        ::setrlimit(RLIMIT_AS, &before);
        std::fputs(error.Description().toUtf8().constData(), stdout);
        return 1;
    }
    return 0;
}
