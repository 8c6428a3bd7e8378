#pragma once

#include <cstdint>

namespace SystemCalls {

// An open file or folder of the system (a file descriptor, a Windows
// HANDLE), closed when it is dropped. Whoever needs the result of the close
// itself, as a write does, calls Close.
class FileHandle {
public:
    static constexpr std::intptr_t None = -1;

    FileHandle() = default;
    explicit FileHandle(std::intptr_t native) : native_(native) {}
    FileHandle(FileHandle&& other) noexcept : native_(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other) {
            Close();
            native_ = other.Release();
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }

    bool IsOpen() const { return native_ != None; }
    std::intptr_t Native() const { return native_; }

    // 0, or the system's error number; the handle is gone either way.
    int Close();

private:
    std::intptr_t Release()
    {
        const std::intptr_t native = native_;
        native_ = None;
        return native;
    }

    std::intptr_t native_ = None;
};

}  // namespace SystemCalls
