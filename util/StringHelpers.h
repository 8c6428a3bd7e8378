#pragma once

#include <QString>

namespace QUASTSAMMLUNG {

// The path with exactly one trailing separator (e.g. '\\' on Windows, '/'
// on Linux) added unless its last character already is that separator.
QString AddSeparator(const QString& path, QChar separator);

// The text up to (not including) its first NUL character.
QString CutAtNul(const QString& text);

}  // namespace QUASTSAMMLUNG
