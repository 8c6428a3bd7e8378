#pragma once

#include <QString>

namespace QUASTSAMMLUNG {

// The path with exactly one trailing backslash added unless its last
// character already is a backslash. Only the backslash counts.
QString AddBackslash(const QString& path);

// The same rule for any separator character, e.g. '/' on Linux.
QString AddSeparator(const QString& path, QChar separator);

// The text up to (not including) its first NUL character.
QString CutAtNul(const QString& text);

// The text when flag is true, else the empty text.
QString TextIf(const QString& text, bool flag);

}  // namespace QUASTSAMMLUNG
