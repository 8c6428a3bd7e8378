/*
 * Splits a common-dialog filter list at '|' into description and pattern pairs and makes one Qt
 * name filter of each pair.
 */
#include "platform/qt/NameFilters.h"

namespace {

QString QtPatterns(const QString& patterns)
{
    QStringList result;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        // Each ';'-separated pattern is trimmed; "*.txt; *.*" becomes "*.txt *".
        result.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    return result.join(u' ');
}

}  // namespace

QStringList NameFiltersFromFilterList(const QString& filterList)
{
    const QStringList parts = filterList.split(u'|');
    QStringList filters;
    // Parts go in pairs; the lone empty part after a trailing '|' fails the i + 1 bound and is
    // dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            continue;
        filters.append(QStringLiteral("%1 (%2)").arg(parts[i], QtPatterns(parts[i + 1])));
    }
    return filters;
}
