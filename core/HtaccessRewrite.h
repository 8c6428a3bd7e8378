#pragma once

#include "util/WholeFile.h"

#include <QByteArrayView>

// True for a line that sets a 404 error document: it holds "ErrorDocument "
// (any case) and " 404 " anywhere, commented out or not.
bool IsOld404Directive(QByteArrayView line);

// Hands the new .htaccess bytes to the sink: every logical line of oldText
// that is no 404 directive, then the directive, each line ended by CR LF.
//
// CR LF, LF and a lone CR each end a line; a break at the very end of the
// text ends its last line and starts no empty one, so an empty text has no
// lines. Apache joins a line whose last byte is a backslash with the next
// one: such a run of lines is one logical line, tested for " 404 " as Apache
// joins it (each backslash that continues a line removed) and dropped or
// kept whole, its lines byte for byte. When the last kept line ends in a
// backslash, an empty line follows it, so that Apache does not join the
// directive to it.
void RewriteHtaccess(QByteArrayView oldText, QByteArrayView directive,
                     const QUASTSAMMLUNG::ByteSink& sink);
