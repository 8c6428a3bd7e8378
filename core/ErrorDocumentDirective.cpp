#include "ErrorDocumentDirective.h"

QByteArray ErrorDocumentDirective(const QString& pagePath,
                                  QUASTSAMMLUNG::PathConvention convention)
{
    QString urlPath = pagePath;
    urlPath.replace(convention.separator, QChar(u'/'));
    return QByteArrayLiteral("ErrorDocument 404 ")
        + urlPath.toUtf8().toPercentEncoding(QByteArrayLiteral("/!&'()*+,;=:@"));
}
