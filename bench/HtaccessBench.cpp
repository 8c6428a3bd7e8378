// Times WriteHtaccess on large generated .htaccess files against copies of
// the same bytes measured in the same run: a plain copy, a streaming copy in
// 256 KiB pieces with fsync and rename (the floor of a safe replace) and a
// whole-file copy with fsync and rename (what reading the text whole costs).
// Times the scan alone against one memchr per line, and reports peak memory.
// Usage: bench [size in MB ...]   (default: 1 10 100)

#include "core/HtaccessFile.h"
#include "core/HtaccessRewrite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 7;
constexpr qint64 MiB = 1024 * 1024;
constexpr qsizetype Piece = 256 * 1024;

// Ordinary directives with mixed line ends, a continued line among them;
// every 400th line an old 404 directive in one of Apache's spellings, active
// or commented out, which the rewrite drops.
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
        "DirectoryIndex index.htm \\\r\n    start.htm\r\n",
    };
    static const char* const old404[] = {
        "ErrorDocument 404 /alt.htm\n",
        "# ErrorDocument 404 /alt.htm\r\n",
        "  ErrorDocument\t\"404\" /alt.htm\r\n",
        "errordocument 0404 /alt.htm\n",
    };
    QByteArray text;
    text.reserve(size + 200);
    for (qint64 line = 0; text.size() < size; ++line) {
        if (line % 400 == 399)
            text += old404[(line / 400) % std::size(old404)];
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

void OpenOrDie(QFile& file, QIODevice::OpenMode mode)
{
    if (!file.open(mode | QIODevice::Unbuffered))
        qFatal("cannot open %s", qPrintable(file.fileName()));
}

void WriteOrDie(QFile& out, const char* data, qint64 size)
{
    if (out.write(data, size) != size)
        qFatal("write failed");
}

// A replace is safe once the new bytes are on the disk and renamed over the
// old name, as QSaveFile does.
void SyncAndRename(QFile& out, const QString& to)
{
    if (::fsync(out.handle()) != 0)
        qFatal("fsync failed");
    out.close();
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(to).constData()) != 0)
        qFatal("rename failed");
}

// The plain reference: read the whole file, write the same bytes to another one.
void PlainCopy(const QString& from, const QString& to)
{
    QFile in(from);
    OpenOrDie(in, QIODevice::ReadOnly);
    QFile out(to);
    OpenOrDie(out, QIODevice::WriteOnly);
    const QByteArray bytes = in.readAll();
    WriteOrDie(out, bytes.constData(), bytes.size());
}

void StreamingSafeCopy(const QString& from, const QString& to)
{
    QFile in(from);
    OpenOrDie(in, QIODevice::ReadOnly);
    QFile out(to + ".neu");
    OpenOrDie(out, QIODevice::WriteOnly);
    QByteArray piece(256 * 1024, Qt::Uninitialized);
    for (qint64 count; (count = in.read(piece.data(), piece.size())) > 0;)
        WriteOrDie(out, piece.constData(), count);
    SyncAndRename(out, to);
}

void WholeFileSafeCopy(const QString& from, const QString& to)
{
    QFile in(from);
    OpenOrDie(in, QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QFile out(to + ".neu");
    OpenOrDie(out, QIODevice::WriteOnly);
    WriteOrDie(out, bytes.constData(), bytes.size());
    SyncAndRename(out, to);
}

// The line breaks found the simplest way: one memchr per line.
qint64 CountLinesByMemchr(const QByteArray& text)
{
    qint64 lines = 0;
    const char* const end = text.constData() + text.size();
    for (const char* at = text.constData(); at < end; ++lines) {
        const void* const lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        at = lf ? static_cast<const char*>(lf) + 1 : end;
    }
    return lines;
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
    if (!QDir(root).mkdir("fehler") || !PutBytes(root + "fehler/404.htm", "Fehlerseite"))
        qFatal("cannot write the error page");

    std::printf("%8s %8s %15s %14s %10s %8s %8s %9s %11s %12s %11s %13s\n", "size", "copy ms",
                "stream+sync ms", "whole+sync ms", "rewrite ms", "/stream", "/whole", "scan GB/s",
                "memchr GB/s", "scan/memchr", "whole peak", "rewrite peak");
    for (const qint64 sizeMiB : sizesMiB) {
        const qint64 size = sizeMiB * MiB;
        const QByteArray text = GeneratedHtaccess(size);
        if (!PutBytes(source, text))
            qFatal("cannot write %s", qPrintable(source));

        // Every run starts from the same old .htaccess, with nothing left to
        // write back from the run before.
        const auto restoreOld = [&] {
            QFile::remove(htaccess);
            if (!QFile::copy(source, htaccess))
                qFatal("cannot copy %s", qPrintable(source));
            ::sync();
        };
        const auto nothing = [] {};
        const auto copyRun = [&] { PlainCopy(htaccess, copy); };
        const auto streamRun = [&] { StreamingSafeCopy(htaccess, copy); };
        const auto wholeRun = [&] { WholeFileSafeCopy(htaccess, copy); };
        const auto rewriteRun = [&] { WriteHtaccess(root, "/fehler/404.htm"); };
        // The rewrite alone, fed in pieces as WriteHtaccess feeds it.
        qint64 written = 0;
        const auto scanRun = [&] {
            const QUASTSAMMLUNG::ByteSink sink = [&](QByteArrayView piece) { written += piece.size(); };
            HtaccessRewrite rewrite("ErrorDocument 404 /fehler/404.htm", sink);
            for (qsizetype at = 0; at < text.size(); at += Piece)
                rewrite.Feed(QByteArrayView(text).sliced(at, std::min(Piece, text.size() - at)));
            rewrite.Finish();
        };
        qint64 lines = 0;
        const auto memchrRun = [&] { lines += CountLinesByMemchr(text); };

        const double copyMs = MedianMs(restoreOld, copyRun);
        const double streamMs = MedianMs(restoreOld, streamRun);
        const double wholeMs = MedianMs(restoreOld, wholeRun);
        const double rewriteMs = MedianMs(restoreOld, rewriteRun);
        const double scanMs = MedianMs(nothing, scanRun);
        const double memchrMs = MedianMs(nothing, memchrRun);
        const double wholePeak = PeakGrowthMiB(restoreOld, wholeRun);
        const double rewritePeak = PeakGrowthMiB(restoreOld, rewriteRun);
        const double fileMiB = static_cast<double>(text.size()) / MiB;
        const double gigabytes = static_cast<double>(text.size()) / 1e9;
        if (written < text.size() / 2 || lines == 0)
            qFatal("the scan wrote %lld bytes of %lld", static_cast<long long>(written),
                   static_cast<long long>(text.size()));

        std::printf("%4lld MiB %8.1f %15.1f %14.1f %10.1f %8.2f %8.2f %9.2f %11.2f %12.2f %7.1f MiB %7.1f MiB = %.2f x file\n",
                    static_cast<long long>(sizeMiB), copyMs, streamMs, wholeMs, rewriteMs,
                    rewriteMs / streamMs, rewriteMs / wholeMs, gigabytes / (scanMs / 1e3),
                    gigabytes / (memchrMs / 1e3), memchrMs / scanMs, wholePeak, rewritePeak, rewritePeak / fileMiB);
        std::fflush(stdout);
    }
    return 0;
}
