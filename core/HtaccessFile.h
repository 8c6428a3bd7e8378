#pragma once

#include "core/HtaccessChange.h"
#include "core/HtaccessRewrite.h"
#include "util/PathConvention.h"
#include "util/ReplaceUndo.h"

#include <QByteArray>
#include <QString>

// The longest directive line Apache 2.4 reads in .htaccess with its CR LF.
constexpr qsizetype MaxDirectiveLength = ApacheLineLimit - 2;

// The old file goes to the rewrite in pieces of this size.
constexpr qsizetype HtaccessPieceSize = qsizetype{256} * 1024;

// Rewrites webRoot's .htaccess so that its last line is the 404 directive
// for pagePath: old 404 directives go, every other line stays byte for byte
// (HtaccessRewrite says how lines are read and written), and returns what
// changed. webRoot ends with its separator; pagePath is site-relative and
// spelled by the convention. The file is judged before a byte of it is
// read and then rewritten in pieces, so that memory stays the same for any
// size. Throws QUASTSAMMLUNG::FileError when the file cannot be read or
// written, also when memory runs out, and QUASTSAMMLUNG::Refusal for a page
// that is not there under the name the directive gives, a directive too
// long for Apache, an old file that the rewrite refuses, and whatever the
// replace refuses; the old file then stays as it was.
HtaccessChange WriteHtaccess(
    const QString& webRoot, const QString& pagePath,
    QUASTSAMMLUNG::PathConvention convention = QUASTSAMMLUNG::PathConvention::Native());

// What WriteHtaccessUndoable did, and the way back to the old file, open
// while this is held.
struct HtaccessWrite {
    HtaccessChange change;
    QUASTSAMMLUNG::ReplaceUndo undo;
};

// WriteHtaccess, keeping the way back: the old file stays open, and the new
// bytes are hashed as they are written.
HtaccessWrite WriteHtaccessUndoable(
    const QString& webRoot, const QString& pagePath,
    QUASTSAMMLUNG::PathConvention convention = QUASTSAMMLUNG::PathConvention::Native());
