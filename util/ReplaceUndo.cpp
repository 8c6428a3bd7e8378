/*
 * Takes back one file replace. Undo looks the path up afresh through a new FileReplace and checks
 * that the file there is still exactly the one the replace wrote. It then either streams the kept
 * old file's bytes into a new file committed with the kept metadata, or removes the file when
 * there was none before. FileReplace::Commit fills every field, and a successful Undo closes the
 * way back.
 */
#include "util/ReplaceUndo.h"

#include "platform/system/SystemErrors.h"
#include "util/SystemErrorText.h"
#include "util/WholeFile.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace QUASTSAMMLUNG {

namespace {

// The old file goes back in pieces of this size, through one buffer.
constexpr qsizetype PieceSize = qsizetype{256} * 1024;

// The file is no longer the one written: somebody's later change would be
// lost, so nothing is done.
Refusal Changed(const QString& path, const QString& what)
{
    // The refusal carries the stale-handle error number, so it reads like a system error of that
    // kind, while what names the particular change.
    return Refusal(SystemCalls::NumberOfKind(SystemCalls::ErrorKind::StaleHandle), path,
                   QCoreApplication::translate(
                       "ReplaceUndo",
                       "Die Datei „%1“ wurde nicht zurückgesetzt: %2 Seitenlotse setzt sie "
                       "nur zurück, solange sie genau so ist, wie Seitenlotse sie "
                       "geschrieben hat, damit keine spätere Änderung verloren geht. Sie "
                       "bleibt, wie sie jetzt ist.")
                       .arg(QDir::toNativeSeparators(path), what));
}

FileError ReadError(const QString& path, int number)
{
    const SystemErrorText text = TextOfSystemError(number);
    return FileError(
        number, path,
        QCoreApplication::translate("ReplaceUndo",
                                    "Die alte Fassung der Datei „%1“ konnte nicht gelesen werden: "
                                    "%2. %3")
            .arg(QDir::toNativeSeparators(path), text.reason, text.remedy));
}

}  // namespace

bool ReplaceUndo::Offered() const
{
    return open_;
}

QString ReplaceUndo::WhyNotOffered() const
{
    // Empty while offered and when no replace with a way back filled path_. Otherwise a kept-file
    // error is the reason, and without one the placed state of the new file was unknown.
    if (open_ || path_.isEmpty())
        return {};
    if (kept_.error != 0)
        return QCoreApplication::translate(
                   "ReplaceUndo",
                   "Rückgängig machen ist hier nicht möglich: Die alte Fassung ließ sich "
                   "nicht neben der neuen aufbewahren (%1).")
            .arg(TextOfSystemError(kept_.error).reason);
    return QCoreApplication::translate(
        "ReplaceUndo",
        "Rückgängig machen ist hier nicht möglich: Das System gibt keine sichere "
        "Auskunft über die neue Datei.");
}

void ReplaceUndo::Undo()
{
    // This makes Undo work once only: a successful Undo clears open_, so a second call throws
    // logic_error.
    if (!open_)
        throw std::logic_error("no way back to take");
    // A fresh lookup under the same folder, so the checks see the file now at the path, and the
    // constructor's link and kind tests apply again.
    FileReplace current(path_, within_);
    RequireAsWritten(current);
    if (hadOldFile_)
        PutOldFileBack(current);
    else
        current.RemoveOldFile();
    // Reached only when every step succeeded; a thrown Refusal or FileError leaves open_ set, so
    // Undo can be tried again.
    open_ = false;
    kept_ = {};
}

// Each test names what changed; the bytes are read only when all else is
// as written.
void ReplaceUndo::RequireAsWritten(FileReplace& current) const
{
    // Cheap tests go first, so the full read happens only when identity, size and time already
    // match. For example, a file grown from 1200 to 1300 bytes is refused at the size test without
    // reading a byte.
    if (!current.HasOldFile())
        throw Changed(path_,
                      QCoreApplication::translate("ReplaceUndo",
                                                  "Sie wurde inzwischen entfernt oder umbenannt."));
    const SystemCalls::FileState& now = current.OldState();
    // written_ is always set here, since Commit opens the way back only when the placed state is
    // known.
    if (now.device != written_->device || now.file != written_->file)
        throw Changed(path_,
                      QCoreApplication::translate(
                          "ReplaceUndo", "An ihrer Stelle steht inzwischen eine andere Datei."));
    if (now.size != written_->size)
        throw Changed(
            path_,
            QCoreApplication::translate("ReplaceUndo", "Sie ist inzwischen %1 statt %2 Bytes groß.")
                .arg(QString::number(now.size), QString::number(written_->size)));
    if (now.modified != written_->modified)
        throw Changed(
            path_,
            QCoreApplication::translate("ReplaceUndo", "Sie wurde inzwischen erneut gespeichert."));
    // This is the same algorithm FileReplace fed while writing, so unchanged bytes give an equal
    // result; the loop ends at the first empty piece, the end of file.
    QCryptographicHash hash(BytesHash);
    QByteArray buffer(PieceSize, Qt::Uninitialized);
    for (QByteArrayView piece = current.ReadPiece(buffer); !piece.isEmpty();
         piece = current.ReadPiece(buffer))
        hash.addData(piece);
    if (hash.result() != writtenHash_)
        throw Changed(
            path_,
            QCoreApplication::translate("ReplaceUndo", "Ihr Inhalt wurde inzwischen geändert."));
}

void ReplaceUndo::PutOldFileBack(FileReplace& current)
{
    // Reads the kept file by explicit offset, advancing by each count. For example, a 600 KiB file
    // goes over in pieces of 256, 256 and 88 KiB, and then a read of 0 ends the loop.
    QByteArray buffer(PieceSize, Qt::Uninitialized);
    for (std::int64_t offset = 0;;) {
        const SystemCalls::ReadResult read =
            SystemCalls::ReadPieceAt(kept_.file, offset, buffer.data(), buffer.size());
        if (read.error != 0)
            throw ReadError(path_, read.error);
        if (read.count == 0)
            break;
        // The first Write creates the new file beside the current one. An empty old file writes
        // nothing, and CommitAsKeptFile then creates the file.
        current.Write(QByteArrayView(buffer.constData(), static_cast<qsizetype>(read.count)));
        offset += read.count;
    }
    // Until this commit succeeds, the current file at the path stays untouched.
    current.CommitAsKeptFile(kept_);
}

}  // namespace QUASTSAMMLUNG
