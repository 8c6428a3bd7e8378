/*
 * Separates Qt's window options from the program's own arguments. WindowOptionLength measures one
 * option together with its value. FirstWindowOption returns the first such option, and
 * IsCommandLineCall steps over whole options until it meets an argument that is none.
 */
#include "cli/WindowOptions.h"

#include <QLatin1StringView>

#include <algorithm>
#include <iterator>

namespace Cli {

namespace {

// Options whose value follows in the next argument or after "=".
constexpr QLatin1StringView WithValue[] = {
    QLatin1StringView("platform"),        QLatin1StringView("platformpluginpath"),
    QLatin1StringView("platformtheme"),   QLatin1StringView("plugin"),
    QLatin1StringView("qwindowgeometry"), QLatin1StringView("qwindowicon"),
    QLatin1StringView("qwindowtitle"),    QLatin1StringView("session"),
    QLatin1StringView("display"),         QLatin1StringView("geometry"),
    QLatin1StringView("style"),           QLatin1StringView("stylesheet"),
};

// Options whose value only comes after "=".
constexpr QLatin1StringView WithAttachedValue[] = {
    QLatin1StringView("qmljsdebugger"),
    QLatin1StringView("dialogs"),
    QLatin1StringView("fontengine"),
    QLatin1StringView("darkmode"),
};

// Options that never take a value.
constexpr QLatin1StringView Flags[] = {
    QLatin1StringView("reverse"),
    QLatin1StringView("widgetcount"),
};

bool Names(const QLatin1StringView* begin, const QLatin1StringView* end, QStringView name)
{
    return std::any_of(begin, end, [name](QLatin1StringView known) { return name == known; });
}

// How many arguments the window option at the start of these takes: 1 or
// 2 with its value, 0 when the first is no window option.
int WindowOptionLength(const QStringList& arguments, qsizetype at)
{
    QStringView argument = arguments[at];
    if (!argument.startsWith(u'-'))
        return 0;
    // One dash and two dashes are treated alike: "--style" and "-style" both become "style".
    argument = argument.sliced(argument.startsWith(u"--") ? 2 : 1);
    const qsizetype equals = argument.indexOf(u'=');
    // With "=", the value sits inside the argument, so the option counts as one. For example,
    // "-style=fusion" gives 1, but "-reverse=x" gives 0, because flags are not among the lists
    // checked here.
    if (equals >= 0) {
        const QStringView name = argument.first(equals);
        return Names(std::begin(WithValue), std::end(WithValue), name)
                || Names(std::begin(WithAttachedValue), std::end(WithAttachedValue), name)
            ? 1
            : 0;
    }
    if (Names(std::begin(Flags), std::end(Flags), argument))
        return 1;
    if (Names(std::begin(WithValue), std::end(WithValue), argument))
        return at + 1 < arguments.size() ? 2 : 1;
    return 0;
}

}  // namespace

QString FirstWindowOption(const QStringList& arguments)
{
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        if (WindowOptionLength(arguments, at) > 0)
            return arguments[at];
    }
    return {};
}

bool IsCommandLineCall(const QStringList& arguments)
{
    // The index advances by each option's full length, so "fusion" after "-style" is skipped
    // instead of making this a command-line call.
    for (qsizetype at = 1; at < arguments.size();) {
        const int length = WindowOptionLength(arguments, at);
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

bool IsCommandLineCall(int argc, const char* const* argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return IsCommandLineCall(arguments);
}

}  // namespace Cli
