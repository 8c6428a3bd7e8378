#include "cli/Output.h"

#include <QByteArray>

#include <cstdio>

namespace Cli {

namespace {

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Where the stream is gone, there is no one left to tell; the exit code
    // still says how the command ended.
    (void)std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    (void)std::fflush(stream);
}

}  // namespace

void PrintResult(const QString& text)
{
    Print(stdout, text);
}

void PrintError(const QString& text)
{
    Print(stderr, text);
}

}  // namespace Cli
