/*
 * Reads and writes 16- and 32-bit integers as little-endian bytes at an offset in a span, whatever
 * the offset's alignment. No bounds are checked: the caller makes sure that the 2 or 4 bytes from
 * `at` lie inside the span.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Bitmap headers are little-endian whatever the machine; these read and write them by bytes.
inline std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint16_t(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Widened before the shift, since a byte of 0x80 or more shifted left by 24 as an int would
    // reach the sign bit.
    return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16)
        | (std::uint32_t(bytes[at + 3]) << 24);
}

inline std::int32_t readI32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::int32_t(readU32(bytes, at));
}

inline void writeU16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = std::uint8_t(value);
    bytes[at + 1] = std::uint8_t(value >> 8);
}

inline void writeU32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

}
