#include "StringHelpers.h"

namespace QUASTSAMMLUNG {

QString AddBackslash(const QString& path)
{
    return AddSeparator(path, QChar(u'\\'));
}

QString AddSeparator(const QString& path, QChar separator)
{
    if (path.endsWith(separator))
        return path;
    return path + separator;
}

QString CutAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString TextIf(const QString& text, bool flag)
{
    return flag ? text : QString();
}

}  // namespace QUASTSAMMLUNG
