#pragma once

#include "util/PathConvention.h"

#include <QByteArray>
#include <QString>

// The longest directive line Apache 2.4 reads in .htaccess: its line buffer
// of 8192 bytes holds the line with its CR LF. A longer line makes Apache
// answer 500 for every URL of the site.
constexpr qsizetype MaxDirectiveLength = 8190;

// Rewrites webRoot's .htaccess so that its last line is the 404 directive
// for pagePath: old 404 directives go, every other line stays byte for byte.
// webRoot ends with its separator; pagePath is site-relative and spelled by
// the convention. Throws QUASTSAMMLUNG::FileError when the file cannot be
// read or written, and refuses, by the same error, a page that is not there
// under the name the directive gives and a directive too long for Apache;
// the old file then stays as it was.
void WriteHtaccess(const QString& webRoot, const QString& pagePath,
                   QUASTSAMMLUNG::PathConvention convention =
                       QUASTSAMMLUNG::PathConvention::Native());
