#pragma once

#include "util/PathConvention.h"

#include <QByteArray>
#include <QString>

// "ErrorDocument 404 " and the site-relative page path as a URL path: the
// convention's separators become "/", and every UTF-8 byte outside
// A-Z a-z 0-9 - . _ ~ / ! & ' ( ) * + , ; = : @ is written as %XX, so that
// Apache httpd takes the line as one argument and finds the page by it.
QByteArray ErrorDocumentDirective(const QString& pagePath,
                                  QUASTSAMMLUNG::PathConvention convention);

// The site-relative page path with "/" for the convention's separators, as
// Apache reads a URL path and Qt takes a file path on every system.
QString SlashedPagePath(const QString& pagePath, QUASTSAMMLUNG::PathConvention convention);
