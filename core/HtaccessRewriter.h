#pragma once

#include "PathConvention.h"

#include <QByteArray>
#include <QString>

// Rewrites webRoot's .htaccess so that its last line is the 404 directive
// for pagePath: old 404 directives go, every other line stays byte for byte.
// webRoot ends with its separator; pagePath is site-relative and spelled by
// the convention. Throws QUASTSAMMLUNG::FileError when the file cannot be
// read or written; the old file then stays as it was.
void WriteHtaccess(const QString& webRoot, const QString& pagePath,
                   QUASTSAMMLUNG::PathConvention convention =
                       QUASTSAMMLUNG::PathConvention::Native());
