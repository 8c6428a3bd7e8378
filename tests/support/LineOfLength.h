#pragma once

#include <QByteArray>

// A .htaccess line of exactly length bytes (at least 26), break not counted,
// that makes start.htm the folder's index: Apache serves start.htm for "/"
// exactly when it reads the line. Blanks pad it to its length.
inline QByteArray LineOfLength(qsizetype length)
{
    const QByteArray start = "DirectoryIndex start.htm ";
    return start + QByteArray(length - start.size() - 1, ' ') + 'x';
}
