#pragma once

#include "util/WholeFile.h"

#include <QByteArray>

#include <cstring>
#include <utility>

// Collects small pieces into one buffer and hands it to the sink when full,
// so a large text is written in few large pieces and never held whole.
class ChunkedOutput {
public:
    explicit ChunkedOutput(QUASTSAMMLUNG::ByteSink sink, qsizetype capacity = 256 * 1024)
        : sink_(std::move(sink)), buffer_(capacity, Qt::Uninitialized)
    {
    }

    // Many bytes at once, as a file whose lines stay as they are gives
    // them, go on as they stand after what was collected: copying them
    // would cost more than the extra write.
    void Append(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        if (bytes.size() >= buffer_.size() / 4) {
            Flush();
            sink_(bytes);
            return;
        }
        if (bytes.size() > buffer_.size() - used_)
            Flush();
        std::memcpy(buffer_.data() + used_, bytes.data(), static_cast<std::size_t>(bytes.size()));
        used_ += bytes.size();
    }

    // Most lines need it, so it skips the general copy.
    void AppendCrLf()
    {
        if (buffer_.size() - used_ < 2)
            Flush();
        char* const at = buffer_.data() + used_;
        at[0] = '\r';
        at[1] = '\n';
        used_ += 2;
    }

    void Flush()
    {
        if (used_ == 0)
            return;
        sink_(QByteArrayView(buffer_.constData(), used_));
        used_ = 0;
    }

private:
    QUASTSAMMLUNG::ByteSink sink_;
    QByteArray buffer_;
    qsizetype used_ = 0;
};
