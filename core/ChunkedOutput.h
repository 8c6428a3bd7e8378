#pragma once

#include "util/WholeFile.h"

#include <QByteArray>

#include <cstring>
#include <utility>

// Collects small pieces into one buffer and hands it to the sink when full,
// so a large text is written in few large pieces and never held whole.
class ChunkedOutput {
public:
    explicit ChunkedOutput(QUASTSAMMLUNG::ByteSink sink, qsizetype capacity = qsizetype{256} * 1024)
        : sink_(std::move(sink)),
          buffer_(capacity, Qt::Uninitialized),
          data_(buffer_.data())
    {
    }

    void Append(QByteArrayView bytes)
    {
        if (bytes.size() < buffer_.size() / 4 && bytes.size() <= buffer_.size() - used_) {
            // memcpy may not be given the null data of an empty view.
            if (!bytes.isEmpty())
                std::memcpy(data_ + used_, bytes.data(), static_cast<std::size_t>(bytes.size()));
            used_ += bytes.size();
            return;
        }
        AppendLarge(bytes);
    }

    // Most lines need it, so it skips the general copy.
    void AppendCrLf()
    {
        if (buffer_.size() - used_ < 2)
            Flush();
        data_[used_] = '\r';
        data_[used_ + 1] = '\n';
        used_ += 2;
    }

    void Flush()
    {
        if (used_ == 0)
            return;
        sink_(QByteArrayView(data_, used_));
        used_ = 0;
    }

private:
    // Many bytes at once, as a file whose lines stay as they are gives
    // them, go on as they stand after what was collected: copying them
    // would cost more than the extra write.
    void AppendLarge(QByteArrayView bytes)
    {
        Flush();
        if (bytes.size() >= buffer_.size() / 4) {
            sink_(bytes);
            return;
        }
        std::memcpy(data_, bytes.data(), static_cast<std::size_t>(bytes.size()));
        used_ = bytes.size();
    }

    QUASTSAMMLUNG::ByteSink sink_;
    QByteArray buffer_;
    // The buffer's bytes, which are never shared, reached without a check.
    char* const data_;
    qsizetype used_ = 0;
};
