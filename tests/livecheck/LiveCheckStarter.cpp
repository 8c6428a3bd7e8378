// Starts a live check on the site given, prints its server's process id once
// the server is up, and then sleeps, holding the server, until it is killed.
// Usage: livecheck_starter <web root> <page>

#include "check/live/LiveCheck.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    SiteCheck::LiveCheck check;
    QObject::connect(&check, &SiteCheck::LiveCheck::Progress, &app, [&](int done, int) {
        if (done != 1)
            return;
        if (std::printf("%lld\n", static_cast<long long>(check.ServerProcessId())) < 0
            || std::fflush(stdout) != 0)
            std::_Exit(1);
        for (;;)
            ::pause();
    });
    check.Start(
        {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), std::nullopt, {}});
    return app.exec();
}
