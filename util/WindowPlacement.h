#pragma once

class DesktopServices;
class QObject;

namespace QUASTSAMMLUNG {

// Puts a top-level window in the middle of the screen (twips) by its outer
// size, frame and caption included.
void CenterForm(DesktopServices& desktop, QObject* form);

}  // namespace QUASTSAMMLUNG
