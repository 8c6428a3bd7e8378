/*
 * Closes the held Windows HANDLE; Release empties the FileHandle first, so it holds nothing even
 * if CloseHandle fails.
 */
#include "platform/system/FileHandle.h"

#include <qt_windows.h>

namespace SystemCalls {

int FileHandle::Close()
{
    if (!IsOpen())
        return 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(Release());
    return CloseHandle(handle) ? 0 : static_cast<int>(GetLastError());
}

}  // namespace SystemCalls
