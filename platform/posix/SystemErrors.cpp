/*
 * Translates between errno numbers and the program's ErrorKind values through one table searched
 * from the top. KindOfError gives Other for a number not in the table; NumberOfKind gives the
 * first number listed for a kind, and EIO for a kind with none, such as Other.
 */
#include "platform/system/SystemErrors.h"

#include <cerrno>
#include <utility>

namespace SystemCalls {

namespace {

// ENOTSUP and EWOULDBLOCK are the same numbers as EOPNOTSUPP and EAGAIN
// on Linux, ENOATTR the same as ENODATA.
constexpr std::pair<int, ErrorKind> Kinds[] = {
    {EACCES, ErrorKind::AccessDenied},
    {EPERM, ErrorKind::NotPermitted},
    {ENOENT, ErrorKind::NotFound},
    {ENOTDIR, ErrorKind::NotAFolder},
    {EISDIR, ErrorKind::IsAFolder},
    {ENOSPC, ErrorKind::NoSpace},
    {EDQUOT, ErrorKind::QuotaExceeded},
    {EFBIG, ErrorKind::FileTooLarge},
    {EROFS, ErrorKind::ReadOnlyFileSystem},
    {EIO, ErrorKind::InputOutput},
    {EBUSY, ErrorKind::Busy},
    {ELOOP, ErrorKind::TooManyLinks},
    {ENAMETOOLONG, ErrorKind::NameTooLong},
    {EMFILE, ErrorKind::TooManyOpenFiles},
    {EINVAL, ErrorKind::InvalidArgument},
    {ESTALE, ErrorKind::StaleHandle},
    {EXDEV, ErrorKind::CrossDevice},
    {EAGAIN, ErrorKind::TryAgain},
    {ETXTBSY, ErrorKind::TextFileBusy},
    {EOPNOTSUPP, ErrorKind::NotSupported},
    {ENODATA, ErrorKind::NoSuchAttribute},
    {ERANGE, ErrorKind::OutOfRange},
    {E2BIG, ErrorKind::TooBig},
    {ENOMEM, ErrorKind::OutOfMemory},
    {EINTR, ErrorKind::Interrupted},
    {EMLINK, ErrorKind::TooManyHardLinks},
    {EEXIST, ErrorKind::AlreadyExists},
    {ENFILE, ErrorKind::TooManyOpenFilesInSystem},
    {ENXIO, ErrorKind::NoSuchDevice},
    {ETIMEDOUT, ErrorKind::TimedOut},
    {ENOLCK, ErrorKind::NoLocks},
};

}  // namespace

// A linear search over about thirty entries; a number listed twice would take its first kind.
ErrorKind KindOfError(int number)
{
    for (const auto& [known, kind] : Kinds)
        if (known == number)
            return kind;
    return ErrorKind::Other;
}

// The round trip is exact only for listed numbers: ENOENT gives NotFound and back ENOENT, but an
// unlisted number such as ECHILD gives Other and comes back as EIO.
int NumberOfKind(ErrorKind kind)
{
    for (const auto& [number, known] : Kinds)
        if (known == kind)
            return number;
    return EIO;
}

}  // namespace SystemCalls
