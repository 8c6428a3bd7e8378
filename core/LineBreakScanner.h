#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Finds the CR and LF bytes of a text eight bytes at a time, without a call
// per line: each 64-bit word yields one high bit per CR or LF byte.
class LineBreakScanner {
public:
    LineBreakScanner(const char* begin, const char* end) : end_(end), word_(begin), next_(begin) {}

    // The first CR or LF at or after from, else the end. Successive calls
    // must not go back.
    const char* NextFrom(const char* from)
    {
        for (;;) {
            while (mask_ != 0) {
                const char* const hit = word_ + FirstByteIndex(mask_);
                if (hit >= from)
                    return hit;
                mask_ = WithoutFirstByte(mask_);
            }
            if (next_ == end_)
                return end_;
            LoadNextWord();
        }
    }

private:
    static constexpr std::uint64_t Ones = 0x0101010101010101u;
    static constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
    static constexpr bool LittleEndian = std::endian::native == std::endian::little;

    // High bit set exactly in the bytes of x that are zero.
    static constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return ~(((x & Low7) + Low7) | x | Low7); }

    // Byte order decides which end of the word holds the first byte.
    static int FirstByteIndex(std::uint64_t mask)
    {
        return (LittleEndian ? std::countr_zero(mask) : std::countl_zero(mask)) / 8;
    }

    static std::uint64_t WithoutFirstByte(std::uint64_t mask)
    {
        return LittleEndian ? mask & (mask - 1)
                            : mask & ~(std::uint64_t {1} << (63 - std::countl_zero(mask)));
    }

    // The last few bytes are padded with zeros, which are no line breaks.
    void LoadNextWord()
    {
        const std::ptrdiff_t left = end_ - next_;
        std::uint64_t word = 0;
        if (left >= 8) {
            std::memcpy(&word, next_, sizeof word);
        } else {
            char padded[8] = {};
            std::memcpy(padded, next_, static_cast<std::size_t>(left));
            std::memcpy(&word, padded, sizeof word);
        }
        mask_ = ZeroBytes(word ^ (Ones * '\n')) | ZeroBytes(word ^ (Ones * '\r'));
        word_ = next_;
        next_ += left >= 8 ? 8 : left;
    }

    const char* end_;
    const char* word_;  // the word whose breaks mask_ holds
    const char* next_;  // the first byte not yet loaded
    std::uint64_t mask_ = 0;
};
