/*
 * Two small QString helpers that return new strings and leave their arguments unchanged.
 */
#include "util/StringHelpers.h"

namespace QUASTSAMMLUNG {

QString AddSeparator(const QString& path, QChar separator)
{
    // An empty path yields just the separator.
    if (path.endsWith(separator))
        return path;
    return path + separator;
}

QString CutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace QUASTSAMMLUNG
