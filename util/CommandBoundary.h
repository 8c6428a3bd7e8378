#pragma once

#include <QString>

#include <functional>

class DesktopServices;
class QObject;

namespace QUASTSAMMLUNG {

// Runs one command of a window (a click) and is the one place where what it
// throws ends: a failed read or write, a lack of memory or any other error
// is told in a German message box over that window (owner), and the window
// stays as the command left it. Nothing passes on into Qt's event loop,
// which cannot carry an exception.
void RunCommand(DesktopServices& desktop, QObject* owner, const std::function<void()>& command);

// What the user is told about the exception being handled, in German: the
// description of a failed read or write or a refusal, or that memory ran
// out, or that an unexpected error stopped the command. Only inside a catch
// block; the command line ends its commands with it too.
QString TextOfCurrentException();

}  // namespace QUASTSAMMLUNG
