// Times the live check on a page with 20 references against the bare start
// and stop of the same private Apache, measured in the same run: a site whose
// references all answer, one whose relative references all break three
// folders deep, and one whose .htaccess holds a misspelled directive (which
// adds the listing of every installed module's directives).
// Usage: bench_livecheck [runs]   (default: 7)

#include "check/live/ApacheInstallation.h"
#include "check/live/LiveCheck.h"
#include "check/live/PrivateApache.h"
#include "platform/system/ServerAccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Twenty references per page: Page() adds one stylesheet and nineteen pictures, which is also the
// number of findings expected when every reference breaks.
constexpr int References = 20;

// Creates the missing parent folders first, so that paths under fehler/ can be written into a
// fresh site. A failed open or a short write ends the program.
void PutOrDie(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A site with the error page in fehler/ and the files it refers to; a
// server of another user can read all of it.
QString MakeSite(const QString& root, const QByteArray& htaccess)
{
    // The caller's lines come first and the ErrorDocument line last, so an empty argument leaves a
    // .htaccess with that one line only.
    PutOrDie(root + "/.htaccess", htaccess + "ErrorDocument 404 /fehler/404.htm\n");
    PutOrDie(root + "/fehler/404.htm", "<!DOCTYPE html>\n<title>Nicht gefunden</title>\n");
    // Writes the pictures bild-0 to bild-19 at 2000 bytes each. Page() refers to bild-1 onwards.
    for (int i = 0; i < References; ++i)
        PutOrDie(root + QString("/fehler/bild-%1.png").arg(i), QByteArray(2000, 'x'));
    PutOrDie(root + "/fehler/stil.css", "body { color: #333; }\n");
    // a+rX makes every file readable by all, and makes folders traversable, so a server running as
    // another user can reach the files. Any nonzero exit of chmod is fatal.
    if (QProcess::execute("chmod", {"-R", "a+rX", root}) != 0)
        qFatal("chmod failed");
    return root;
}

// One stylesheet and pictures, written root-relative or relative.
SiteCheck::LivePage Page(const QString& root, bool relative)
{
    SiteCheck::LivePage page{root, root + "/fehler/404.htm", std::nullopt, {}};
    // Relative references are bare file names, so they resolve against the folder the page is
    // requested from. Root-relative ones carry /fehler/ and resolve the same way from anywhere.
    const QString folder = relative ? QString() : QString("/fehler/");
    page.references.push_back({folder + "stil.css", true});
    // The loop starts at 1, so the stylesheet and pictures 1 to 19 make 20 references.
    for (int i = 1; i < References; ++i)
        page.references.push_back({folder + QString("bild-%1.png").arg(i), false});
    return page;
}

// Runs until the signal comes, or fails after a minute.
template <typename Sender, typename Signal>
void AwaitSignal(Sender* sender, Signal signal, const std::function<void()>& begin)
{
    QEventLoop loop;
    bool came = false;
    // The connection is made before begin() runs, so a signal sent during begin() still sets came.
    // With the loop as context, the connection ends with the loop, and a later signal touches no
    // dead locals.
    QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    // If the signal never comes, the timer ends the loop after 60000 ms while came is still false,
    // and the program stops.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    begin();
    loop.exec();
    if (!came)
        qFatal("no signal within a minute");
}

struct Figures {
    double median = 0;
    double low = 0;
    double high = 0;
};

// Each run is timed on its own, and the times are sorted. The median is the element at size/2:
// with 7 runs that is the fourth, and with an even count the upper of the two middle ones. main()
// keeps runs at 1 or more.
Figures Measure(int runs, const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0 from toInt, which std::max raises to 1.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const std::optional<SiteCheck::ApacheInstallation> apache = SiteCheck::FindApache();
    if (!apache)
        qFatal("no Apache installed");
    std::optional<SystemCalls::Account> account;
    // An account is looked up only when running as root. Otherwise it stays empty, GiveToAccount
    // is skipped, and PrivateApache gets no account.
    if (SystemCalls::RunsAsRoot() && !(account = SystemCalls::LookUpAccount(apache->serverUser)))
        qFatal("no user %s", qPrintable(apache->serverUser));

    QTemporaryDir dir;
    // Adds read and search rights for others to the temporary folder, so the server user can get
    // into the sites below it.
    if (!dir.isValid()
        || !QFile::setPermissions(
            dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther))
        qFatal("no temporary folder");
    const QString clean = MakeSite(dir.filePath("sauber"), {});
    const QString misspelled = MakeSite(dir.filePath("tippfehler"), "RewriteEngin On\n");

    const Figures bare = Measure(runs, [&] {
        // The XXXXXX template gives each run its own new server folder, and the folder is removed
        // when the run's lambda ends.
        QTemporaryDir folder(dir.filePath("server-XXXXXX"));
        if (account && SystemCalls::GiveToAccount(folder.path(), *account) != 0)
            qFatal("cannot give the server's folder to its user");
        SiteCheck::PrivateApache server(*apache, account);
        QObject::connect(&server, &SiteCheck::PrivateApache::Failed, [](const QString& reason) {
            qFatal("Apache did not start: %s", qPrintable(reason));
        });
        AwaitSignal(&server, &SiteCheck::PrivateApache::Ready,
                    [&] { server.Start(folder.path(), clean); });
        AwaitSignal(&server, &SiteCheck::PrivateApache::Stopped, [&] { server.Stop(); });
    });

    struct Case {
        const char* name;
        SiteCheck::LivePage page;
        std::size_t findings;
    };
    const Case cases[] = {
        {"references all answer", Page(clean, false), 0},
        {"references break deep", Page(clean, true), References},
        {"misspelled directive", Page(misspelled, false), 1},
    };

    std::printf("%d modules, %d runs, %d references; milliseconds: median (min-max)\n",
                static_cast<int>(apache->checkModules.size()), runs, References);
    std::printf("%-28s %8.1f (%.1f-%.1f)\n", "bare server start and stop", bare.median, bare.low,
                bare.high);
    for (const Case& c : cases) {
        std::size_t found = 0;
        // found is set inside the Finished handler. That handler is connected before AwaitSignal's
        // own, so the count is stored before the loop quits. Only the last run's count is compared
        // below.
        const Figures check = Measure(runs, [&] {
            SiteCheck::LiveCheck live;
            QObject::connect(&live, &SiteCheck::LiveCheck::Finished,
                             [&](const SiteCheck::Report& report) {
                                 if (!report.notes.empty())
                                     qFatal("not done: %s", qPrintable(report.notes.front()));
                                 found = report.findings.size();
                             });
            AwaitSignal(&live, &SiteCheck::LiveCheck::Finished, [&] { live.Start(c.page); });
        });
        if (found != c.findings)
            qFatal("%s: %zu findings, expected %zu", c.name, found, c.findings);
        // The ratio and the difference use the medians. "under 2 s" is judged by the slowest run,
        // check.high.
        std::printf("%-28s %8.1f (%.1f-%.1f)  %.2f x bare, %+.1f ms over bare, %s 2 s\n", c.name,
                    check.median, check.low, check.high, check.median / bare.median,
                    check.median - bare.median, check.high < 2000 ? "under" : "NOT under");
    }
    return 0;
}
