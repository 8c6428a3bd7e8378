// Measures WriteHtaccess against the floors it is held to, side by side in
// one run, so that a slower or busier machine moves both alike:
// - the rewrite of a large generated .htaccess against a streaming copy of
//   the same file in 256 KiB pieces, made as safely as the rewrite makes its
//   new file (a new file beside the old one, fsync, rename over the old
//   name, fsync of the folder);
// - the scan, the rewrite in memory fed 256 KiB pieces, against one memchr
//   per line over the same bytes, with each line copied on with CR LF: the
//   least any rewrite does that writes every line anew;
// - the peak memory of the rewrite above the program's size before it;
// - the refusal of a link to a large sparse file outside the web root: its
//   time and the bytes read meanwhile;
// - the way back: the rewrite that keeps it (the old file held open, the
//   new bytes hashed) against the plain rewrite, and the undo that puts
//   the old file back, its time and its peak memory.
// The two of a pair run in turn, in alternating order, and every figure is
// given as the minimum and the median of its rounds; a ratio is taken
// round by round.
// Usage: bench [size in MiB ...]   (default: 1 100 1024)

#include "core/HtaccessFile.h"
#include "core/HtaccessRewrite.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr qsizetype Piece = 256 * 1024;
constexpr int FileRounds = 9;
constexpr int ScanRounds = 9;
constexpr qint64 LinkedFileSize = 4 * 1024 * MiB;
constexpr qint64 ScanBytesPerRound = 64 * MiB;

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

[[noreturn]] void Fail(const char* what, const QString& path)
{
    qFatal("%s: %s: %s", what, qPrintable(path), std::strerror(errno));
}

void PutBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Fail("cannot write", path);
}

int Open(const QString& path, int flags)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644);
    if (descriptor < 0)
        Fail("cannot open", path);
    return descriptor;
}

void WriteAll(int descriptor, const char* data, qint64 size, const QString& path)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(size));
        if (written <= 0)
            Fail("cannot write", path);
        data += written;
        size -= written;
    }
}

// The floor of a safe replace: the old file streamed into a new one beside
// it, synced, renamed over the old name, and the folder synced, as the
// rewrite does it.
void StreamingSafeCopy(const QString& folder, const QString& name)
{
    const QString path = folder + name;
    const QString newPath = path + ".neu";
    const int in = Open(path, O_RDONLY);
    const int out = Open(newPath, O_WRONLY | O_CREAT | O_EXCL);
    static QByteArray piece(Piece, Qt::Uninitialized);
    for (ssize_t count; (count = ::read(in, piece.data(), Piece)) != 0;) {
        if (count < 0)
            Fail("cannot read", path);
        WriteAll(out, piece.constData(), count, newPath);
    }
    if (::fsync(out) != 0 || ::close(out) != 0)
        Fail("cannot sync", newPath);
    if (::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(path).constData()) != 0)
        Fail("cannot rename", newPath);
    const int folderDescriptor = Open(folder, O_RDONLY | O_DIRECTORY);
    if (::fsync(folderDescriptor) != 0)
        Fail("cannot sync", folder);
    ::close(folderDescriptor);
    ::close(in);
}

// The least a rewrite that writes every line anew does: one memchr finds
// each line, and the line goes on into an output buffer with CR LF.
void MemchrLines(QByteArrayView text, QByteArray& output, qint64& lines)
{
    char* const outputEnd = output.data() + output.size();
    char* out = output.data();
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at < end; ++lines) {
        const void* const found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* const lf = found ? static_cast<const char*>(found) : end;
        const std::size_t length = static_cast<std::size_t>(lf - at);
        if (outputEnd - out < static_cast<qsizetype>(length) + 2)
            out = output.data();
        std::memcpy(out, at, length);
        out += length;
        *out++ = '\r';
        *out++ = '\n';
        at = lf + 1;
    }
}

qint64 ProcKiB(const char* file, const char* field)
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Resets the peak resident size, so that a measurement has its own peak.
void ResetPeak()
{
    QFile clearRefs("/proc/self/clear_refs");
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        qFatal("cannot reset the peak memory");
}

// Writes back what earlier steps left, so that no sync in a run has to.
void Settle()
{
    ::sync();
}

double Milliseconds(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
    double min = 0;
    double median = 0;
    double max = 0;
};

Figures Summary(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// Times a and b in turn, each after its untimed preparation, b first in
// every second round; the ratio b/a is taken round by round.
struct Pair {
    Figures a;
    Figures b;
    Figures ratio;
};

Pair TimeSideBySide(int rounds, const std::function<void()>& prepare,
                    const std::function<void()>& a, const std::function<void()>& b)
{
    std::vector<double> as;
    std::vector<double> bs;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double aMs = 0;
        double bMs = 0;
        for (int turn = 0; turn < 2; ++turn) {
            prepare();
            if ((turn == 0) == (round % 2 == 0))
                aMs = Milliseconds(a);
            else
                bMs = Milliseconds(b);
        }
        as.push_back(aMs);
        bs.push_back(bMs);
        ratios.push_back(bMs / aMs);
    }
    return {Summary(as), Summary(bs), Summary(ratios)};
}

// The bytes this process has read so far, by any read call.
qint64 BytesRead()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/io");
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

QString FormatPair(const Figures& figures, const char* format)
{
    return QString::asprintf(format, figures.min, figures.median);
}

// A .htaccess that links to a large sparse file outside the web root must
// be refused before any byte of it is read.
void MeasureLinkOut()
{
    QTemporaryDir outside;
    QTemporaryDir site;
    if (!outside.isValid() || !site.isValid())
        qFatal("no temporary folder");
    const QString large = outside.filePath("gross.htaccess");
    const int descriptor = Open(large, O_WRONLY | O_CREAT);
    if (::ftruncate(descriptor, LinkedFileSize) != 0)
        Fail("cannot size", large);
    ::close(descriptor);
    PutBytes(site.filePath("404.htm"), "Fehlerseite");
    if (!QFile::link(large, site.filePath(".htaccess")))
        Fail("cannot link", site.filePath(".htaccess"));

    // What reading the count itself adds to it.
    const qint64 first = BytesRead();
    const qint64 counting = BytesRead() - first;
    std::vector<double> ms;
    qint64 mostRead = 0;
    for (int round = 0; round < FileRounds; ++round) {
        const qint64 before = BytesRead();
        QString description;
        ms.push_back(Milliseconds([&] {
            try {
                WriteHtaccess(site.path() + '/', "/404.htm");
            } catch (const QUASTSAMMLUNG::Refusal& error) {
                description = error.Description();
            }
        }));
        mostRead = std::max(mostRead, BytesRead() - before - counting);
        if (!description.contains(QStringLiteral("außerhalb")))
            qFatal("the link out was not refused: %s", qPrintable(description));
    }
    const Figures figures = Summary(ms);
    std::printf(
        "\nLink to a %lld GiB sparse file outside the web root: refused in %.3f / %.3f ms "
        "(min / median of %d), at most %lld bytes read by the process meanwhile\n",
        static_cast<long long>(LinkedFileSize / (1024 * MiB)), figures.min, figures.median,
        FileRounds, static_cast<long long>(mostRead));
}

// The rewrite that keeps the way back against the plain one, side by side,
// and the undo from the rewritten file back to the old one.
void MeasureUndo(const std::vector<qint64>& sizesMiB, const QString& root)
{
    const QString source = root + "quelle";
    const QString htaccess = root + ".htaccess";
    std::printf(
        "\nThe way back: write = the plain rewrite, keeping = the rewrite that keeps the "
        "way back; undo = putting the old file back from its handle; peak as above.\n\n");
    std::printf("%8s | %19s | %19s | %15s | %19s | %8s\n", "size", "write ms", "keeping ms",
                "keeping/write", "undo ms", "peak MiB");
    for (const qint64 sizeMiB : sizesMiB) {
        PutBytes(source, GeneratedHtaccess(sizeMiB * MiB));
        const auto restoreOld = [&] {
            QFile::remove(htaccess);
            if (!QFile::copy(source, htaccess))
                Fail("cannot copy", source);
            Settle();
        };
        const Pair write = TimeSideBySide(
            FileRounds, restoreOld, [&] { WriteHtaccess(root, "/404.htm"); },
            [&] { WriteHtaccessUndoable(root, "/404.htm"); });

        std::vector<double> undoMs;
        double peakMiB = 0;
        for (int round = 0; round < FileRounds; ++round) {
            restoreOld();
            HtaccessWrite written = WriteHtaccessUndoable(root, "/404.htm");
            Settle();
            ResetPeak();
            const qint64 base = ProcKiB("/proc/self/status", "VmRSS:");
            undoMs.push_back(Milliseconds([&] { written.undo.Undo(); }));
            peakMiB = std::max(
                peakMiB,
                static_cast<double>(ProcKiB("/proc/self/status", "VmHWM:") - base) / 1024.0);
        }
        if (QFileInfo(htaccess).size() != QFileInfo(source).size())
            qFatal("the undo did not put the old file back");
        std::printf("%4lld MiB | %19s | %19s | %15s | %19s | %8.1f\n",
                    static_cast<long long>(sizeMiB),
                    qPrintable(FormatPair(write.a, "%8.1f / %8.1f")),
                    qPrintable(FormatPair(write.b, "%8.1f / %8.1f")),
                    qPrintable(FormatPair(write.ratio, "%6.2f / %6.2f")),
                    qPrintable(FormatPair(Summary(undoMs), "%8.1f / %8.1f")), peakMiB);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Large blocks come from and go back to the system each time, so that
    // the peak shows the rewrite's own allocations.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::vector<qint64> sizesMiB;
    for (int i = 1; i < argc; ++i)
        sizesMiB.push_back(QByteArray(argv[i]).toLongLong());
    if (sizesMiB.empty())
        sizesMiB = {1, 100, 1024};

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QString root = dir.path() + '/';
    const QString source = root + "quelle";
    const QString htaccess = root + ".htaccess";
    PutBytes(root + "404.htm", "Fehlerseite");

    std::printf(
        "Times: min / median of %d rounds; ratios taken round by round, min / median "
        "(scan/memchr, a speed: worst / median of %d rounds); rates: medians.\n"
        "copy = streaming copy + fsync + rename + fsync of the folder; scan = the rewrite in "
        "memory; memchr = one memchr per line, the line copied on with CR LF; floor = "
        "(copy + memchr) / copy, the least rewrite/copy of a rewrite that finds and "
        "copies each line so; peak = resident memory above the program's before the "
        "rewrite.\n\n",
        FileRounds, ScanRounds);
    std::printf("%8s | %19s | %19s | %15s | %5s | %11s | %9s | %15s | %8s\n", "size", "copy ms",
                "rewrite ms", "rewrite/copy", "floor", "memchr GB/s", "scan GB/s", "scan/memchr",
                "peak MiB");
    for (const qint64 sizeMiB : sizesMiB) {
        const QByteArray text = GeneratedHtaccess(sizeMiB * MiB);
        PutBytes(source, text);
        // Every run starts from the same old .htaccess, with nothing left
        // from the run before to write back.
        const auto restoreOld = [&] {
            QFile::remove(htaccess);
            if (!QFile::copy(source, htaccess))
                Fail("cannot copy", source);
            Settle();
        };
        const Pair file = TimeSideBySide(
            FileRounds, restoreOld, [&] { StreamingSafeCopy(root, ".htaccess"); },
            [&] { WriteHtaccess(root, "/404.htm"); });

        qint64 lines = 0;
        qint64 written = 0;
        // A small text is gone through several times, so that each round
        // takes long enough to time.
        const qint64 passes = std::max<qint64>(1, ScanBytesPerRound / text.size());
        const auto memchrRun = [&] {
            for (qint64 pass = 0; pass < passes; ++pass) {
                // Its own buffer for each file, as each rewrite has.
                QByteArray output(Piece, Qt::Uninitialized);
                for (qsizetype at = 0; at < text.size(); at += Piece)
                    MemchrLines(QByteArrayView(text).sliced(at, std::min(Piece, text.size() - at)),
                                output, lines);
            }
        };
        const auto scanRun = [&] {
            for (qint64 pass = 0; pass < passes; ++pass) {
                HtaccessRewrite rewrite("ErrorDocument 404 /404.htm",
                                        [&](QByteArrayView piece) { written += piece.size(); });
                for (qsizetype at = 0; at < text.size(); at += Piece)
                    rewrite.Feed(
                        QByteArrayView(text).sliced(at, std::min(Piece, text.size() - at)));
                rewrite.Finish();
            }
        };
        const Pair scan = TimeSideBySide(
            ScanRounds, [] {}, memchrRun, scanRun);
        if (written < text.size() || lines == 0)
            qFatal("the scan wrote %lld bytes of %lld", static_cast<long long>(written),
                   static_cast<long long>(text.size()));

        restoreOld();
        ResetPeak();
        const qint64 base = ProcKiB("/proc/self/status", "VmRSS:");
        WriteHtaccess(root, "/404.htm");
        const double peakMiB =
            static_cast<double>(ProcKiB("/proc/self/status", "VmHWM:") - base) / 1024.0;

        const double gigabytes = static_cast<double>(passes * text.size()) / 1e9;
        // As a speed, the memchr's time over the scan's: its worst round
        // and its median.
        const Figures scanSpeed = {1 / scan.ratio.max, 1 / scan.ratio.median};
        const double floor = 1 + scan.a.median / static_cast<double>(passes) / file.a.median;
        std::printf("%4lld MiB | %19s | %19s | %15s | %5.2f | %11.2f | %9.2f | %15s | %8.1f\n",
                    static_cast<long long>(sizeMiB),
                    qPrintable(FormatPair(file.a, "%8.1f / %8.1f")),
                    qPrintable(FormatPair(file.b, "%8.1f / %8.1f")),
                    qPrintable(FormatPair(file.ratio, "%6.2f / %6.2f")), floor,
                    gigabytes / (scan.a.median / 1e3), gigabytes / (scan.b.median / 1e3),
                    qPrintable(FormatPair(scanSpeed, "%6.2f / %6.2f")), peakMiB);
        std::fflush(stdout);
    }
    MeasureLinkOut();
    MeasureUndo(sizesMiB, root);
    return 0;
}
