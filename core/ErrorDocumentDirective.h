#pragma once

#include "util/PathConvention.h"

#include <QByteArray>
#include <QString>

// The site-relative page path as a URL path: the convention's separators
// become "/", and every UTF-8 byte outside
// A-Z a-z 0-9 - . _ ~ / ! & ' ( ) * + , ; = : @ is written as %XX, so that
// Apache httpd takes it as one argument and finds the page by it.
QByteArray PageUrlPath(const QString& pagePath, QUASTSAMMLUNG::PathConvention convention);

// "ErrorDocument 404 " and the page's URL path.
QByteArray ErrorDocumentDirective(const QString& pagePath,
                                  QUASTSAMMLUNG::PathConvention convention);

// The site-relative page path with "/" for the convention's separators, as
// Apache reads a URL path and Qt takes a file path on every system.
QString SlashedPagePath(const QString& pagePath, QUASTSAMMLUNG::PathConvention convention);
