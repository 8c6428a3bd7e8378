#pragma once

#include <QChar>
#include <Qt>

namespace QUASTSAMMLUNG {

// How folder paths are spelled on a platform: the separator that ends a
// stored folder path, and whether names differ by case.
struct PathConvention {
    QChar separator;
    Qt::CaseSensitivity nameCase;

    static constexpr PathConvention Windows() { return {QChar(u'\\'), Qt::CaseInsensitive}; }
    static constexpr PathConvention Posix() { return {QChar(u'/'), Qt::CaseSensitive}; }
    static constexpr PathConvention Native()
    {
#ifdef Q_OS_WIN
        return Windows();
#else
        return Posix();
#endif
    }
};

}  // namespace QUASTSAMMLUNG
