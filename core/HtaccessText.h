#pragma once

#include "WholeFile.h"

#include <QByteArrayView>

// True for a line that sets a 404 error document: it holds "ErrorDocument "
// (any case) and " 404 " anywhere, commented out or not.
bool IsOld404Directive(QByteArrayView line);

// Hands the new .htaccess bytes to the sink: every line of oldText that is no
// 404 directive, byte for byte and ended by CR LF, then the directive with no
// line break. CR LF, LF and a lone CR each end a line; an empty text has no
// lines.
void RewriteHtaccess(QByteArrayView oldText, QByteArrayView directive,
                     const QUASTSAMMLUNG::ByteSink& sink);
