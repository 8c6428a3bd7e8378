#pragma once

class QTranslator;

namespace QUASTSAMMLUNG {

// The program speaks German, so Qt's own texts (dialogs, the command line's
// help and errors) do too where Qt's translations are installed (Debian:
// qt6-translations-l10n). Loads them into translator, which must outlive
// their use, and installs it; needs the application object. False when they
// are not installed.
bool InstallQtGermanTexts(QTranslator& translator);

}  // namespace QUASTSAMMLUNG
