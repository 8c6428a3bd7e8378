/*
 * Translates between Windows error numbers and ErrorKind, in both directions, through the one
 * table Kinds. KindOfError returns the kind of the first entry with the number, or Other when no
 * entry has it. NumberOfKind first sends two kinds to ERROR_ACCESS_DENIED, then returns the number
 * of the first entry with the kind, and ERROR_GEN_FAILURE for a kind the table lacks. A round trip
 * need not give back the same number: ERROR_PATH_NOT_FOUND gives NotFound, and NotFound gives back
 * ERROR_FILE_NOT_FOUND.
 */
#include "platform/system/SystemErrors.h"

#include <qt_windows.h>

#include <utility>

namespace SystemCalls {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;

// The first number of a kind is the one NumberOfKind gives.
constexpr std::pair<DWORD, ErrorKind> Kinds[] = {
    {ERROR_ACCESS_DENIED, ErrorKind::AccessDenied},
    {ERROR_PRIVILEGE_NOT_HELD, ErrorKind::NotPermitted},
    {ERROR_FILE_NOT_FOUND, ErrorKind::NotFound},
    {ERROR_PATH_NOT_FOUND, ErrorKind::NotFound},
    {ERROR_DIRECTORY, ErrorKind::NotAFolder},
    {ERROR_DISK_FULL, ErrorKind::NoSpace},
    {ERROR_HANDLE_DISK_FULL, ErrorKind::NoSpace},
    {DiskQuotaExceeded, ErrorKind::QuotaExceeded},
    {ERROR_FILE_TOO_LARGE, ErrorKind::FileTooLarge},
    {ERROR_WRITE_PROTECT, ErrorKind::ReadOnlyFileSystem},
    {ERROR_WRITE_FAULT, ErrorKind::InputOutput},
    {ERROR_READ_FAULT, ErrorKind::InputOutput},
    {ERROR_CRC, ErrorKind::InputOutput},
    {ERROR_IO_DEVICE, ErrorKind::InputOutput},
    {ERROR_GEN_FAILURE, ErrorKind::InputOutput},
    {ERROR_SHARING_VIOLATION, ErrorKind::Busy},
    {ERROR_LOCK_VIOLATION, ErrorKind::Busy},
    {ERROR_BUSY, ErrorKind::Busy},
    {ERROR_CANT_RESOLVE_FILENAME, ErrorKind::TooManyLinks},
    {ERROR_FILENAME_EXCED_RANGE, ErrorKind::NameTooLong},
    {ERROR_TOO_MANY_OPEN_FILES, ErrorKind::TooManyOpenFiles},
    {ERROR_INVALID_PARAMETER, ErrorKind::InvalidArgument},
    {ERROR_INVALID_NAME, ErrorKind::InvalidArgument},
    {ERROR_NETNAME_DELETED, ErrorKind::StaleHandle},
    {ERROR_UNEXP_NET_ERR, ErrorKind::StaleHandle},
    {ERROR_NOT_SAME_DEVICE, ErrorKind::CrossDevice},
    {ERROR_RETRY, ErrorKind::TryAgain},
    {ERROR_NOT_SUPPORTED, ErrorKind::NotSupported},
    {ERROR_NOT_ENOUGH_MEMORY, ErrorKind::OutOfMemory},
    {ERROR_OUTOFMEMORY, ErrorKind::OutOfMemory},
    {ERROR_OPERATION_ABORTED, ErrorKind::Interrupted},
    {ERROR_TOO_MANY_LINKS, ErrorKind::TooManyHardLinks},
    {ERROR_FILE_EXISTS, ErrorKind::AlreadyExists},
    {ERROR_ALREADY_EXISTS, ErrorKind::AlreadyExists},
    {ERROR_NOT_READY, ErrorKind::NoSuchDevice},
    {ERROR_DEV_NOT_EXIST, ErrorKind::NoSuchDevice},
    {ERROR_SEM_TIMEOUT, ErrorKind::TimedOut},
};

}  // namespace

ErrorKind KindOfError(int number)
{
    for (const auto& [known, kind] : Kinds)
        if (known == static_cast<DWORD>(number))
            return kind;
    return ErrorKind::Other;
}

// Windows refuses what is no file, and a write out of its folder, as
// access denied.
int NumberOfKind(ErrorKind kind)
{
    // Checked before the table, so NotPermitted gives ERROR_ACCESS_DENIED and never the
    // ERROR_PRIVILEGE_NOT_HELD listed for it.
    if (kind == ErrorKind::IsAFolder || kind == ErrorKind::NotPermitted)
        return ERROR_ACCESS_DENIED;
    for (const auto& [number, known] : Kinds)
        if (known == kind)
            return static_cast<int>(number);
    // Kinds that get here, Other among them, come back from KindOfError as InputOutput, since the
    // table maps ERROR_GEN_FAILURE to that.
    return ERROR_GEN_FAILURE;
}

}  // namespace SystemCalls
