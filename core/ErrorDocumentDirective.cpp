#include "core/ErrorDocumentDirective.h"

QString SlashedPagePath(const QString& pagePath, QUASTSAMMLUNG::PathConvention convention)
{
    return QString(pagePath).replace(convention.separator, QChar(u'/'));
}

QByteArray ErrorDocumentDirective(const QString& pagePath,
                                  QUASTSAMMLUNG::PathConvention convention)
{
    return QByteArrayLiteral("ErrorDocument 404 ")
        + SlashedPagePath(pagePath, convention)
              .toUtf8()
              .toPercentEncoding(QByteArrayLiteral("/!&'()*+,;=:@"));
}
