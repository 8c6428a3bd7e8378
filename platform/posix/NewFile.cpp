#include "platform/system/NewFile.h"

#include "platform/posix/FileMetadata.h"
#include "platform/posix/PosixCalls.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace SystemCalls {

using Posix::Descriptor;

namespace {

// A name beside the old file that no one else picks: Apache serves no file
// whose name begins with .ht, and the old name shows whose it is.
QByteArray TemporaryName(const QString& oldName)
{
    return QFile::encodeName(oldName) + ".neu-"
        + QByteArray::number(QRandomGenerator::global()->generate(), 16);
}

// A file system without O_TMPFILE says so in one of these ways.
bool NoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR;
}

// An unnamed file gets its name through /proc; AT_EMPTY_PATH would need a
// capability that Debian's kernel asks for.
QByteArray ProcPath(int descriptor)
{
    return "/proc/self/fd/" + QByteArray::number(descriptor);
}

}  // namespace

NewFile::~NewFile()
{
    file_.Close();
    if (!temporaryName_.isEmpty() && !replaced_)
        ::unlinkat(Descriptor(old_.folder), QFile::encodeName(temporaryName_).constData(), 0);
}

// Until it is complete, the new file is readable by its writer alone (its
// mode comes from the old file), or, with no old file, made as any new file.
int NewFile::Create()
{
    const int folder = Descriptor(old_.folder);
    const mode_t mode = old_.kind == EntryKind::RegularFile ? 0600 : 0666;
    const int unnamed = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (unnamed >= 0) {
        if (::access(ProcPath(unnamed).constData(), F_OK) == 0) {
            file_ = FileHandle(unnamed);
            return 0;
        }
        ::close(unnamed);
    } else if (!NoUnnamedFiles(errno)) {
        return errno;
    }
    for (;;) {
        const QByteArray name = TemporaryName(old_.name);
        const int named = ::openat(folder, name.constData(),
                                   O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, mode);
        if (named >= 0) {
            file_ = FileHandle(named);
            temporaryName_ = QFile::decodeName(name);
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
}

int NewFile::Write(const char* data, std::int64_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(Descriptor(file_), data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

std::vector<Unkept> NewFile::KeepMetadata()
{
    if (old_.kind != EntryKind::RegularFile)
        return {};
    return Posix::GiveMetadata(Descriptor(old_.file), Descriptor(file_), Posix::OwnerWrite::Add);
}

std::vector<Unkept> NewFile::RestoreMetadata(const KeptFile& kept)
{
    return Posix::GiveMetadata(Descriptor(kept.file), Descriptor(file_),
                               Posix::OwnerWrite::AsItWas);
}

// fsync, not fdatasync: the mode, owner and attributes just given must be
// on the disk with the bytes before the new file takes the old one's place.
// The old file's data lives on after the rename for as long as a
// descriptor holds it: the lookup's descriptor is the way back.
ReplaceFailure NewFile::Replace(KeptFile* keep)
{
    const int folder = Descriptor(old_.folder);
    if (::fsync(Descriptor(file_)) != 0)
        return {ReplaceStep::Sync, errno};
    // Neither the link nor the rename below changes what is compared.
    FileState written;
    if (StateOf(file_, written) == 0)
        placed_ = written;
    if (keep && old_.kind == EntryKind::RegularFile)
        keep->error = StateOf(old_.file, keep->state);
    while (temporaryName_.isEmpty()) {
        const QByteArray name = TemporaryName(old_.name);
        if (::linkat(AT_FDCWD, ProcPath(Descriptor(file_)).constData(), folder, name.constData(),
                     AT_SYMLINK_FOLLOW)
            == 0)
            temporaryName_ = QFile::decodeName(name);
        else if (errno != EEXIST)
            return {ReplaceStep::Create, errno};
    }
    if (const int error = file_.Close())
        return {ReplaceStep::Close, error};
    if (::renameat(folder, QFile::encodeName(temporaryName_).constData(), folder,
                   QFile::encodeName(old_.name).constData())
        != 0)
        return {ReplaceStep::Rename, errno};
    replaced_ = true;
    if (keep && old_.kind == EntryKind::RegularFile && keep->error == 0)
        keep->file = std::move(old_.file);
    if (::fsync(folder) != 0)
        return {ReplaceStep::SyncFolder, errno};
    return {};
}

}  // namespace SystemCalls
