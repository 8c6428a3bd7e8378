/*
 * Reads and replaces files and turns each failure into a FileProblem whose German message names
 * the file, the reason and a remedy. FileReplace drives one replace: its constructor looks the
 * path up beneath the folder and judges it, and ReadPiece streams the old bytes. Write creates the
 * new file on its first piece and appends to it, hashing when a way back is kept. Commit or
 * CommitAsKeptFile then gives the new file its metadata and lets Finish put it in place, and
 * Commit also fills the ReplaceUndo handed out by TakeWayBack. ReadWholeFile, WriteWholeFile and
 * FileExists wrap one lookup or one replace each.
 */
#include "util/WholeFile.h"

#include "platform/system/SystemErrors.h"
#include "util/SystemErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace QUASTSAMMLUNG {

// what() gets the description as UTF-8 through toStdString, while Description keeps the QString.
FileProblem::FileProblem(int number, QString path, QString description)
    : std::runtime_error(description.toStdString()),
      number_(number),
      path_(std::move(path)),
      description_(std::move(description))
{
}

namespace {

using SystemCalls::EntryKind;
using SystemCalls::ErrorKind;
using SystemCalls::FoundFile;
using SystemCalls::NumberOfKind;
using SystemCalls::ReplaceStep;
using SystemCalls::Unkept;

enum class Transfer { Read, Write };

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// One substitution for all parts: a path may hold "%1" or "%3F" itself.
QString ErrorText(Transfer transfer, const QString& path, const QString& reason,
                  const QString& remedy)
{
    const QString verb =
        transfer == Transfer::Read ? QStringLiteral("gelesen") : QStringLiteral("geschrieben");
    return QStringLiteral("Die Datei „%1“ konnte nicht %2 werden: %3. %4")
        .arg(Shown(path), verb, reason, remedy);
}

FileError SystemError(Transfer transfer, const QString& path, int number)
{
    const SystemErrorText text = TextOfSystemError(number);
    return FileError(number, path, ErrorText(transfer, path, text.reason, text.remedy));
}

// A refusal of the program's own, with the number the system would give.
Refusal Refused(const QString& path, ErrorKind kind, const QString& reason, const QString& remedy)
{
    // The number is appended in the same "(Fehler N)" form that TextOfSystemError uses, so
    // refusals read like system errors.
    const int number = NumberOfKind(kind);
    return Refusal(
        number, path,
        ErrorText(Transfer::Write, path,
                  QStringLiteral("%1 (Fehler %2)").arg(reason, QString::number(number)), remedy));
}

// The new file is made in the folder, so the folder, not the file, has to
// be writable: the message names the folder.
FileError FolderError(const QString& path, const QString& folder, int number)
{
    const SystemErrorText text = TextOfSystemError(number);
    const ErrorKind kind = SystemCalls::KindOfError(number);
    // Only for access errors does the remedy ask for the folder's write right; other errors keep
    // the table's remedy.
    const QString remedy = kind == ErrorKind::AccessDenied || kind == ErrorKind::NotPermitted
        ? QStringLiteral("Bitte Schreibrecht für diesen Ordner geben und es erneut versuchen.")
        : text.remedy;
    return FileError(number, path,
                     QStringLiteral("Im Ordner „%1“ kann keine neue Datei angelegt werden: %2. "
                                    "Seitenlotse legt die neue Fassung dort als neue Datei an und "
                                    "ersetzt damit die alte. %3")
                         .arg(Shown(folder), text.reason, remedy));
}

// Used when only the folder sync failed: the file is already replaced, so the text warns rather
// than reports a failure.
FileError NotSafeYet(const QString& path, int number)
{
    const SystemErrorText text = TextOfSystemError(number);
    return FileError(number, path,
                     QStringLiteral("Die Datei „%1“ wurde geschrieben, ist aber vielleicht noch "
                                    "nicht sicher auf dem Datenträger: %2. Bitte den Datenträger "
                                    "prüfen und die Datei kontrollieren, bevor der Rechner "
                                    "ausgeschaltet wird.")
                         .arg(Shown(path), text.reason));
}

Refusal LeadsOut(const QString& path, const QString& outside, const QString& within)
{
    // The refusal counts as NotPermitted; within is cleaned only for display.
    return Refused(path, ErrorKind::NotPermitted,
                   QStringLiteral("Sie verweist auf „%1“ außerhalb des Ordners „%2“")
                       .arg(Shown(outside), Shown(QDir::cleanPath(within))),
                   QStringLiteral("Seitenlotse schreibt nur innerhalb dieses Ordners; bitte die "
                                  "Verknüpfung durch die Datei selbst ersetzen oder auf eine Datei "
                                  "im Ordner zeigen lassen."));
}

// What the file test does not see is never overwritten unseen.
Refusal NotAFile(const QString& path, EntryKind kind)
{
    // Any kind other than Folder and HiddenOrSystem falls to the pipe-or-device text. The
    // constructor lets regular and missing entries through, so they never reach this switch.
    switch (kind) {
    case EntryKind::Folder:
        return Refused(path, ErrorKind::IsAFolder,
                       QStringLiteral("An ihrer Stelle steht ein Ordner"),
                       QStringLiteral("Bitte den Ordner umbenennen oder entfernen und es erneut "
                                      "versuchen."));
    case EntryKind::HiddenOrSystem:
        return Refused(path, ErrorKind::AccessDenied,
                       QStringLiteral("Sie ist versteckt oder eine Systemdatei"),
                       QStringLiteral("Bitte die Eigenschaften „Versteckt“ und „System“ der Datei "
                                      "abschalten und es erneut versuchen."));
    default:
        return Refused(path, ErrorKind::InvalidArgument,
                       QStringLiteral("An ihrer Stelle steht keine gewöhnliche Datei, sondern "
                                      "etwa eine Pipe oder ein Gerät"),
                       QStringLiteral("Bitte diesen Eintrag entfernen und es erneut versuchen."));
    }
}

// One part of the metadata that the new file would lose, with its reason.
QString UnkeptText(const Unkept& unkept)
{
    // A group that was not kept is explained as non-membership both when the error kind is
    // NotPermitted and when no error number came with it.
    const bool notMember = unkept.part == Unkept::Part::Group
        && (unkept.error == 0 || SystemCalls::KindOfError(unkept.error) == ErrorKind::NotPermitted);
    QString reason;
    if (notMember)
        reason = QStringLiteral("Sie gehören dieser Gruppe nicht an");
    else if (unkept.error != 0)
        reason = TextOfSystemError(unkept.error).reason;
    else
        reason = QStringLiteral("das System hat sie nicht übernommen");
    switch (unkept.part) {
    case Unkept::Part::Owner:
        return QStringLiteral("den Besitzer „%1“ (%2)").arg(unkept.name, reason);
    case Unkept::Part::Group:
        return QStringLiteral("die Gruppe „%1“ (%2)").arg(unkept.name, reason);
    case Unkept::Part::Mode:
        return QStringLiteral("die Zugriffsrechte %1 (%2)").arg(unkept.name, reason);
    case Unkept::Part::SecurityLabel:
        return QStringLiteral("das SELinux-Kennzeichen (%1)").arg(reason);
    // Attribute falls through to the code below, which names the attribute or, with an empty name,
    // the extended attributes as a whole.
    case Unkept::Part::Attribute: break;
    }
    if (unkept.name.isEmpty())
        return QStringLiteral("die erweiterten Attribute (%1)").arg(reason);
    return QStringLiteral("das erweiterte Attribut „%1“ (%2)").arg(unkept.name, reason);
}

// The new file would lack what let others (Apache, the group) use the old
// one: nothing is replaced, and the message names what would be lost.
Refusal MetadataRefusal(const QString& path, const std::vector<Unkept>& unkept)
{
    QStringList parts;
    // The default remedy covers owner, mode and attributes. A group entry replaces it, and with
    // several group entries the last one's name wins.
    QString remedy = QStringLiteral(
        "Bitte als Besitzer der Datei oder als root erneut versuchen, "
        "oder die Datei auf ein Dateisystem legen, das diese Angaben "
        "speichert.");
    for (const Unkept& part : unkept) {
        parts.append(UnkeptText(part));
        if (part.part == Unkept::Part::Group)
            remedy = QStringLiteral(
                         "Bitte als Mitglied der Gruppe „%1“ oder als root erneut "
                         "versuchen.")
                         .arg(part.name);
    }
    // The first entry's number, or NotPermitted's when it has none. unkept is never empty here,
    // because Finish calls this only with a non-empty list.
    const int number =
        unkept.front().error != 0 ? unkept.front().error : NumberOfKind(ErrorKind::NotPermitted);
    return Refusal(number, path,
                   QStringLiteral("Die Datei „%1“ wurde nicht ersetzt, denn die neue Fassung "
                                  "bekäme nicht, was die alte hat: %2. %3")
                       .arg(Shown(path), parts.join(QStringLiteral(", ")), remedy));
}

QByteArray ReadRest(const SystemCalls::FileHandle& file, const QString& path)
{
    // Reads 1 MiB pieces onto the end and grows the reserve to twice the needed size. For example,
    // it reserves 2 MiB from empty, nothing at 1 MiB, and 6 MiB once 2 MiB are held.
    constexpr qsizetype Piece = 1 << 20;
    QByteArray bytes;
    for (;;) {
        const qsizetype start = bytes.size();
        if (bytes.capacity() < start + Piece)
            bytes.reserve(2 * (start + Piece));
        bytes.resize(start + Piece);
        const SystemCalls::ReadResult read =
            SystemCalls::ReadPiece(file, bytes.data() + start, Piece);
        if (read.error != 0)
            throw SystemError(Transfer::Read, path, read.error);
        // A short read keeps only its bytes and the loop goes on; only a read of zero ends it, so
        // the whole rest of the file is read.
        bytes.truncate(start + static_cast<qsizetype>(read.count));
        if (read.count == 0)
            return bytes;
    }
}

}  // namespace

// One lookup beneath within resolves links and yields the handle that every later step uses;
// nothing else looks the name up again.
FileReplace::FileReplace(const QString& path, const QString& within, WayBack wayBack)
    : path_(path),
      within_(within),
      old_(SystemCalls::LookUpBeneath(within, path))
{
    // Leading out of the folder is reported ahead of any lookup error.
    if (old_.leadsOut)
        throw LeadsOut(path, old_.outside, within);
    if (old_.error != 0)
        throw SystemError(Transfer::Write, path, old_.error);
    // A missing entry is allowed, and the replace then creates the file; any other non-regular
    // kind is refused before anything is written.
    if (old_.kind != EntryKind::RegularFile && old_.kind != EntryKind::Missing)
        throw NotAFile(path, old_.kind);
    if (HasOldFile()) {
        // This state is what OldState returns and what a later Undo compares with the state of the
        // file it wrote.
        if (const int error = SystemCalls::StateOf(old_.file, oldState_))
            throw SystemError(Transfer::Read, path, error);
    }
    // The hash exists only with Keep, so hashing in Write and the filling of the way back in
    // Commit happen only then.
    if (wayBack == WayBack::Keep)
        hash_.emplace(ReplaceUndo::BytesHash);
}

bool FileReplace::HasOldFile() const
{
    return old_.kind == EntryKind::RegularFile;
}

QByteArrayView FileReplace::ReadPiece(QByteArray& buffer)
{
    if (!HasOldFile())
        return {};
    const SystemCalls::ReadResult read =
        SystemCalls::ReadPiece(old_.file, buffer.data(), buffer.size());
    if (read.error != 0)
        throw SystemError(Transfer::Read, path_, read.error);
    return QByteArrayView(buffer.constData(), static_cast<qsizetype>(read.count));
}

// The folder as the system names it; where it cannot, as the path has it.
QString FileReplace::FolderShown() const
{
    return old_.folderPath.isEmpty() ? QFileInfo(path_).absolutePath() : old_.folderPath;
}

void FileReplace::CreateNewFile()
{
    // The new file is made from the found entry, so it lands beside the file that was judged.
    new_.emplace(old_);
    if (const int error = new_->Create()) {
        // Reset on failure, so the next Write or Commit tries to create the file again instead of
        // using one that was never made.
        new_.reset();
        throw FolderError(path_, FolderShown(), error);
    }
}

void FileReplace::Write(QByteArrayView piece)
{
    // Creation waits for the first piece or for Commit, so a replace dropped before writing leaves
    // nothing in the folder.
    if (!new_)
        CreateNewFile();
    if (const int error = new_->Write(piece.data(), piece.size()))
        throw SystemError(Transfer::Write, path_, error);
    // Hashed only after the write succeeded, so the hash covers exactly the bytes that reached the
    // new file.
    if (hash_)
        hash_->addData(piece);
}

void FileReplace::Commit()
{
    // Empty content still gets a file: Commit creates one when no Write came.
    if (!new_)
        CreateNewFile();
    const std::vector<Unkept> unkept = new_->KeepMetadata();
    // Without a way back, Finish gets no KeptFile to fill.
    if (!hash_) {
        Finish(unkept, nullptr);
        return;
    }
    // Filled before Finish, which writes the outcome of keeping the old file into kept_.
    wayBack_.path_ = path_;
    wayBack_.within_ = within_;
    wayBack_.hadOldFile_ = HasOldFile();
    Finish(unkept, &wayBack_.kept_);
    wayBack_.written_ = new_->Placed();
    wayBack_.writtenHash_ = hash_->result();
    // Open only when the placed state is known and, where an old file existed, its kept handle is
    // open. For example, a file with no predecessor needs only written_.
    wayBack_.open_ = wayBack_.written_ && (!HasOldFile() || wayBack_.kept_.file.IsOpen());
}

ReplaceUndo FileReplace::TakeWayBack()
{
    return std::move(wayBack_);
}

void FileReplace::CommitAsKeptFile(const SystemCalls::KeptFile& kept)
{
    if (!new_)
        CreateNewFile();
    // The parts that RestoreMetadata could not restore go through the same check as Commit's, and
    // an undo keeps no further way back.
    Finish(new_->RestoreMetadata(kept), nullptr);
}

void FileReplace::Finish(const std::vector<Unkept>& unkept, SystemCalls::KeptFile* keep)
{
    // The metadata is checked before anything is put in place, so a refusal leaves the old file as
    // it was.
    if (!unkept.empty())
        throw MetadataRefusal(path_, unkept);
    const SystemCalls::ReplaceFailure failure = new_->Replace(keep);
    if (failure.error == 0)
        return;
    // The failing step picks the message: creation blames the folder, the folder sync warns that
    // the file may not be on the disk yet, and any other step is a plain write error.
    switch (failure.step) {
    case ReplaceStep::Create: throw FolderError(path_, FolderShown(), failure.error);
    case ReplaceStep::SyncFolder: throw NotSafeYet(path_, failure.error);
    default: throw SystemError(Transfer::Write, path_, failure.error);
    }
}

void FileReplace::RemoveOldFile()
{
    if (const int error = SystemCalls::RemoveFound(old_))
        throw SystemError(Transfer::Write, path_, error);
}

FileError OutOfMemoryError(const QString& path)
{
    // Uses the OutOfMemory number so the text comes from the common table.
    return SystemError(Transfer::Write, path, NumberOfKind(ErrorKind::OutOfMemory));
}

QByteArray ReadWholeFile(const QString& path)
{
    // A missing file, a folder or any other non-regular entry reads as an empty array; only lookup
    // errors throw.
    const FoundFile found = SystemCalls::LookUp(path);
    if (found.error != 0)
        throw SystemError(Transfer::Read, path, found.error);
    if (found.kind != EntryKind::RegularFile)
        return {};
    return ReadRest(found.file, path);
}

void WriteWholeFile(const QString& path, const QString& within, const QByteArray& bytes)
{
    // Hands the whole array to the sink as a single piece.
    WriteWholeFile(path, within, [&bytes](const ByteSink& sink) { sink(bytes); });
}

void WriteWholeFile(const QString& path, const QString& within,
                    const std::function<void(const ByteSink&)>& produce)
{
    // No WayBack argument is given, so no hash is computed. If produce or a Write throws, replace
    // goes out of scope without Commit.
    FileReplace replace(path, within);
    produce([&replace](QByteArrayView piece) { replace.Write(piece); });
    replace.Commit();
}

bool FileExists(const QString& path)
{
    const FoundFile found = SystemCalls::LookUp(path);
    // Any lookup error counts as absent instead of throwing.
    return found.error == 0 && found.kind == EntryKind::RegularFile;
}

}  // namespace QUASTSAMMLUNG
