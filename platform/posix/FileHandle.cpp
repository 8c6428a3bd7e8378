#include "platform/system/FileHandle.h"

#include <cerrno>
#include <unistd.h>

namespace SystemCalls {

// Linux releases the descriptor even when close fails, EINTR included: a
// second close could hit a descriptor opened meanwhile.
int FileHandle::Close()
{
    if (!IsOpen())
        return 0;
    const int descriptor = static_cast<int>(Release());
    return ::close(descriptor) == 0 ? 0 : errno;
}

}  // namespace SystemCalls
