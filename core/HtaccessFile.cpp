#include "core/HtaccessFile.h"

#include "core/ErrorDocumentDirective.h"
#include "core/SiteSettings.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <new>

namespace {

// A rewrite that would make Apache fail the site; nothing is written.
QUASTSAMMLUNG::Refusal Refused(int number, const QString& path, const QString& reason)
{
    return QUASTSAMMLUNG::Refusal(number, path,
                                  QStringLiteral("Die Datei „%1“ wurde nicht geändert: %2")
                                      .arg(QDir::toNativeSeparators(path), reason));
}

// Apache sends every visitor to the page by the name the directive gives,
// so that name must lead to a file now. A name whose bytes are not UTF-8 was
// read with U+FFFD in their place and leads nowhere.
void RequirePage(const QString& htaccessPath, const QString& pageFile)
{
    if (QFileInfo(pageFile).isFile())
        return;
    const QString page = QDir::toNativeSeparators(pageFile);
    const QString reason = pageFile.contains(QChar::ReplacementCharacter)
        ? QStringLiteral(
              "Der Name der Fehlerseite „%1“ ist nicht in UTF-8 geschrieben, so dass "
              "Apache die Seite nicht fände. Bitte die Seite umbenennen und neu wählen.")
              .arg(page)
        : QStringLiteral(
              "Die Fehlerseite „%1“ ist nicht vorhanden oder nicht zugänglich; "
              "vielleicht wurde sie entfernt oder umbenannt. Bitte die Fehlerseite neu "
              "wählen.")
              .arg(page);
    throw Refused(ENOENT, htaccessPath, reason);
}

void RequireReadableLength(const QString& htaccessPath, const QByteArray& directive)
{
    if (directive.size() <= MaxDirectiveLength)
        return;
    throw Refused(ENAMETOOLONG, htaccessPath,
                  QStringLiteral("Die Zeile für die Fehlerseite wäre %1 Bytes lang; Apache liest "
                                 "höchstens %2 Bytes je Zeile und würde für die ganze Website mit "
                                 "Fehler 500 antworten. Bitte eine Fehlerseite mit kürzerem Pfad "
                                 "wählen.")
                      .arg(QString::number(directive.size()), QString::number(MaxDirectiveLength)));
}

// The chosen page on disk: its path begins with the separator that ends the
// web root.
QString PageFile(const QString& webRoot, const QString& pagePath,
                 QUASTSAMMLUNG::PathConvention convention)
{
    return SiteSettings::PageFile(webRoot, SlashedPagePath(pagePath, convention));
}

HtaccessWrite Rewrite(const QString& path, const QString& webRoot, const QString& pagePath,
                      QUASTSAMMLUNG::PathConvention convention, QUASTSAMMLUNG::WayBack wayBack)
{
    RequirePage(path, PageFile(webRoot, pagePath, convention));
    const QByteArray directive = ErrorDocumentDirective(pagePath, convention);
    RequireReadableLength(path, directive);
    try {
        // Judged before a byte is read; the old text then comes through the
        // handle that was judged, one piece at a time through one buffer.
        QUASTSAMMLUNG::FileReplace file(path, webRoot, wayBack);
        HtaccessRewrite rewrite(directive, [&file](QByteArrayView piece) { file.Write(piece); });
        QByteArray buffer(HtaccessPieceSize, Qt::Uninitialized);
        for (QByteArrayView piece = file.ReadPiece(buffer); !piece.isEmpty();
             piece = file.ReadPiece(buffer))
            rewrite.Feed(piece);
        HtaccessChange change = rewrite.Finish();
        change.path = path;
        change.directive = directive;
        change.page = SlashedPagePath(pagePath, convention);
        change.oldFileExisted = file.HasOldFile();
        change.readOnlyMarkLifted = file.HasOldFile() && file.OldState().readOnly;
        file.Commit();
        return {std::move(change), file.TakeWayBack()};
    } catch (const HtaccessRefusal& refusal) {
        throw Refused(refusal.Number(), path, refusal.Reason());
    }
}

HtaccessWrite WriteWithWayBack(const QString& webRoot, const QString& pagePath,
                               QUASTSAMMLUNG::PathConvention convention,
                               QUASTSAMMLUNG::WayBack wayBack)
{
    const QString path = webRoot + QStringLiteral(".htaccess");
    // Made while there is memory, so that reporting its lack needs none.
    const QUASTSAMMLUNG::FileError outOfMemory = QUASTSAMMLUNG::OutOfMemoryError(path);
    try {
        return Rewrite(path, webRoot, pagePath, convention, wayBack);
    } catch (const std::bad_alloc&) {
        // A copy shares the texts already made.
        throw outOfMemory;  // NOLINT(cert-err09-cpp,cert-err61-cpp)
    }
}

}  // namespace

HtaccessChange WriteHtaccess(const QString& webRoot, const QString& pagePath,
                             QUASTSAMMLUNG::PathConvention convention)
{
    return WriteWithWayBack(webRoot, pagePath, convention, QUASTSAMMLUNG::WayBack::None).change;
}

HtaccessWrite WriteHtaccessUndoable(const QString& webRoot, const QString& pagePath,
                                    QUASTSAMMLUNG::PathConvention convention)
{
    return WriteWithWayBack(webRoot, pagePath, convention, QUASTSAMMLUNG::WayBack::Keep);
}
