#include "cli/Output.h"

#include <QByteArray>

#include <cstdio>

namespace Cli {

namespace {

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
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
