#pragma once

#include <QStringList>

namespace Cli {

// Qt's own options for a window (-platform, -style, -reverse and the others
// that QGuiApplication and QApplication take), written with one dash or two
// and, where they take a value, with it in the next argument or after "=".
// The first such option among the arguments, as written; empty when there
// is none.
QString FirstWindowOption(const QStringList& arguments);

// True when the program was started with arguments of its own, to work
// without a window; the first argument is the program's name. Qt's window
// options and their values do not count: with them alone the window opens.
bool IsCommandLineCall(const QStringList& arguments);

// The same for main()'s arguments, before any application object exists.
bool IsCommandLineCall(int argc, const char* const* argv);

}  // namespace Cli
