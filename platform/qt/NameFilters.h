#pragma once

#include <QString>
#include <QStringList>

// Turns a common-dialog filter list ("Texte (*.txt)|*.txt|Alle (*.*)|*.*|")
// into Qt name filters. Each entry keeps its description as the user sees
// it and gets its patterns appended in Qt's form, so that the dialog, told
// to hide filter details, shows the description alone. "*.*" becomes "*"
// because on this desktop it means every file, also one without a dot.
QStringList NameFiltersFromFilterList(const QString& filterList);
