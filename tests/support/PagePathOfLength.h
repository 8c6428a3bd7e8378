#pragma once

#include <QString>

// A site-relative page path, spelled with "/", whose 404 directive line is
// exactly length bytes long (at least 24). Its folders are named with
// umlauts, which the directive writes as six bytes each, so the path on disk
// stays well below the system's limit while the line grows long.
inline QString PagePathOfLength(qsizetype length)
{
    const QString folder = QString(40, QChar(u'ä')) + QChar(u'/');  // 241 bytes in the line
    const qsizetype folderBytes = 241;
    const QString name = QStringLiteral("p.htm");
    const qsizetype fixedBytes = qsizetype(sizeof "ErrorDocument 404 /") - 1 + name.size();
    const qsizetype left = length - fixedBytes;
    return QChar(u'/') + folder.repeated(left / folderBytes)
        + QString(left % folderBytes, QChar(u'x')) + name;
}
