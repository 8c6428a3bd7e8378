#pragma once

#include <QByteArray>
#include <QString>

// Rewrites webRoot's .htaccess so that its last line is the 404 directive
// for pagePath: old 404 directives go, every other line stays byte for byte.
// webRoot ends with its separator; pagePath is site-relative. Throws
// QUASTSAMMLUNG::FileError when the file cannot be read or written.
void WriteHtaccess(const QString& webRoot, const QString& pagePath);
