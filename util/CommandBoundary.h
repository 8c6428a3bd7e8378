#pragma once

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

}  // namespace QUASTSAMMLUNG
