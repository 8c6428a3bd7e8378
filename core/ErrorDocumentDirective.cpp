/*
 * Builds the ErrorDocument line from a page path. The convention's separator becomes "/", UTF-8
 * bytes other than unreserved ones and the listed characters are percent-encoded, and the result
 * follows "ErrorDocument 404 ".
 */
#include "core/ErrorDocumentDirective.h"

QString SlashedPagePath(const QString& pagePath, QUASTSAMMLUNG::PathConvention convention)
{
    return QString(pagePath).replace(convention.separator, QChar(u'/'));
}

QByteArray PageUrlPath(const QString& pagePath, QUASTSAMMLUNG::PathConvention convention)
{
    return SlashedPagePath(pagePath, convention)
        .toUtf8()
        .toPercentEncoding(QByteArrayLiteral("/!&'()*+,;=:@"));
}

QByteArray ErrorDocumentDirective(const QString& pagePath, QUASTSAMMLUNG::PathConvention convention)
{
    return QByteArrayLiteral("ErrorDocument 404 ") + PageUrlPath(pagePath, convention);
}
