// Times WriteHtaccess on large generated .htaccess files against a plain
// read-and-write copy of the same bytes, and reports peak memory.
// Usage: bench [size in MB ...]   (default: 1 10 100)

#include "HtaccessRewriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 7;
constexpr qint64 MiB = 1024 * 1024;

// Ordinary directives with mixed line ends; every 400th line an old 404
// directive, active or commented out, which the rewrite drops.
QByteArray GeneratedHtaccess(qint64 size)
{
    static const char* const lines[] = {
        "Options -Indexes +FollowSymLinks\r\n",
        "DirectoryIndex index.htm index.html\n",
        "ErrorDocument 500 /fehler/500.htm\r\n",
        "Redirect 301 /alt/seite.htm https://www.example.org/neu/seite.htm\r\n",
        "# Weiterleitungen für die alten Seiten\n",
        "AddDefaultCharset UTF-8\r\n",
        "<Files \"geheim.htm\">\r\n    Require all denied\r\n</Files>\r\n",
        "Header set Cache-Control \"max-age=3600, public\"\n",
    };
    QByteArray text;
    text.reserve(size + 200);
    for (qint64 line = 0; text.size() < size; ++line) {
        if (line % 400 == 399)
            text += line % 800 == 799 ? "# ErrorDocument 404 /alt.htm\r\n" : "ErrorDocument 404 /alt.htm\n";
        else
            text += lines[line % std::size(lines)];
    }
    return text;
}

bool PutBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The reference: read the whole file, write the same bytes to another one.
// A safe replace must also bring the bytes to the disk before it renames
// (QSaveFile does), so the copy is timed once more with that sync.
void PlainCopy(const QString& from, const QString& to, bool syncToDisk)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        qFatal("copy failed");
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.flush())
        qFatal("copy failed");
    if (syncToDisk && ::fsync(out.handle()) != 0)
        qFatal("fsync failed");
}

qint64 StatusKiB(const char* field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Resets the peak resident size, so each measurement has its own peak.
void ResetPeak()
{
    QFile clearRefs("/proc/self/clear_refs");
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Median milliseconds of several runs, each after its untimed preparation.
double MedianMs(const std::function<void()>& prepare, const std::function<void()>& run)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Growth of the resident size over the process's size before the run, in MiB.
double PeakGrowthMiB(const std::function<void()>& prepare, const std::function<void()>& run)
{
    prepare();
    ResetPeak();
    const qint64 before = StatusKiB("VmRSS:");
    run();
    return static_cast<double>(StatusKiB("VmHWM:") - before) / 1024.0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Large blocks come from and go back to the system each time, so that
    // every run's peak shows its own allocations.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::vector<qint64> sizesMiB;
    for (int i = 1; i < argc; ++i)
        sizesMiB.push_back(QByteArray(argv[i]).toLongLong());
    if (sizesMiB.empty())
        sizesMiB = {1, 10, 100};

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QString source = dir.filePath("quelle.htaccess");
    const QString copy = dir.filePath("kopie.htaccess");
    const QString root = dir.path() + '/';
    const QString htaccess = dir.filePath(".htaccess");

    std::printf("%8s %9s %14s %11s %7s %14s %11s %13s\n", "size", "copy ms", "synced copy ms",
                "rewrite ms", "ratio", "synced ratio", "copy peak", "rewrite peak");
    for (const qint64 sizeMiB : sizesMiB) {
        const qint64 size = sizeMiB * MiB;
        if (!PutBytes(source, GeneratedHtaccess(size)))
            qFatal("cannot write %s", qPrintable(source));

        // Both start from the same old .htaccess, with nothing left to write
        // back from the run before.
        const auto restoreOld = [&] {
            QFile::remove(htaccess);
            if (!QFile::copy(source, htaccess))
                qFatal("cannot copy %s", qPrintable(source));
            ::sync();
        };
        const auto copyRun = [&] { PlainCopy(htaccess, copy, false); };
        const auto syncedCopyRun = [&] { PlainCopy(htaccess, copy, true); };
        const auto rewriteRun = [&] { WriteHtaccess(root, "/fehler/404.htm"); };

        const double copyMs = MedianMs(restoreOld, copyRun);
        const double syncedCopyMs = MedianMs(restoreOld, syncedCopyRun);
        const double rewriteMs = MedianMs(restoreOld, rewriteRun);
        const double copyPeak = PeakGrowthMiB(restoreOld, copyRun);
        const double rewritePeak = PeakGrowthMiB(restoreOld, rewriteRun);
        const double fileMiB = static_cast<double>(QFile(source).size()) / MiB;

        std::printf("%4lld MiB %9.1f %14.1f %11.1f %7.2f %14.2f %7.1f MiB %7.1f MiB = %.2f x file\n",
                    static_cast<long long>(sizeMiB), copyMs, syncedCopyMs, rewriteMs, rewriteMs / copyMs,
                    rewriteMs / syncedCopyMs, copyPeak, rewritePeak, rewritePeak / fileMiB);
        std::fflush(stdout);
    }
    return 0;
}
