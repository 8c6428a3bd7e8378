#pragma once

namespace SystemCalls {

// The kinds of failure a file operation meets, the same on every system, so
// that what the user is told does not depend on the system's numbers.
enum class ErrorKind {
    AccessDenied,
    NotPermitted,
    NotFound,
    NotAFolder,
    IsAFolder,
    NoSpace,
    QuotaExceeded,
    FileTooLarge,
    ReadOnlyFileSystem,
    InputOutput,
    Busy,
    TooManyLinks,
    NameTooLong,
    TooManyOpenFiles,
    InvalidArgument,
    StaleHandle,
    CrossDevice,
    TryAgain,
    TextFileBusy,
    NotSupported,
    NoSuchAttribute,
    OutOfRange,
    TooBig,
    OutOfMemory,
    Interrupted,
    TooManyHardLinks,
    AlreadyExists,
    TooManyOpenFilesInSystem,
    NoSuchDevice,
    TimedOut,
    NoLocks,
    Other,
};

// The kind of the system's error number; Other for every number not listed.
ErrorKind KindOfError(int number);

// The system's own number for a kind, for refusals that no call reported:
// a folder where a file should be, a link out of the web root.
int NumberOfKind(ErrorKind kind);

}  // namespace SystemCalls
