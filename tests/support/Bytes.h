#pragma once

// Little-endian fields of byte buffers, and the 40-byte bitmap-info header, for tests that
// build or check files byte by byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}

inline void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

inline std::uint32_t get32(const Bytes& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

// The fields of a 40-byte bitmap-info header, whatever size it claims; the rest stays zero.
struct InfoHeader {
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t coloursUsed = 0;
};

// Writes `header` at `at`; `bytes` must hold 40 bytes from there.
inline void putInfoHeader(Bytes& bytes, std::size_t at, const InfoHeader& header)
{
    put32(bytes, at, header.headerSize);
    put32(bytes, at + 4, std::uint32_t(header.width));
    put32(bytes, at + 8, std::uint32_t(header.height));
    put16(bytes, at + 12, 1);
    put16(bytes, at + 14, header.bitCount);
    put32(bytes, at + 16, header.compression);
    put32(bytes, at + 20, header.imageSize);
    put32(bytes, at + 32, header.coloursUsed);
}

}
