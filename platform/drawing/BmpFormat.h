#pragma once

#include "platform/drawing/BitmapInfoHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// The Windows bitmap file as stored, read and written in this one place: a 14-byte file header
// ("BM", the file's size, where the pixel rows start), the bitmap-info record (an info header
// and its colour table), then the pixel rows, each padded to 4 bytes.
class BmpFormat {
public:
    static constexpr std::size_t FileHeaderSize = 14;
    // The 40-byte info header, the form this program writes, and the largest form it reads.
    static constexpr std::size_t PlainInfoHeaderSize = 40;
    static constexpr std::size_t LargestInfoHeaderSize = 124;

    // Bytes in one stored row of `width` pixels of `bitCount` bits.
    static constexpr std::size_t rowStride(std::size_t width, unsigned bitCount)
    {
        return (width * bitCount + 31) / 32 * 4;
    }

    // Whether `file` begins with the signature "BM".
    static bool hasSignature(std::span<const std::uint8_t> file);
    // The offset of the pixel rows the file header states; `fileHeader` holds one whole.
    static std::uint32_t pixelOffset(std::span<const std::uint8_t> fileHeader);
    // The file header of a file of `fileSize` bytes whose pixel rows start at `pixelOffset`.
    static std::array<std::uint8_t, FileHeaderSize> fileHeader(std::uint32_t fileSize, std::uint32_t pixelOffset);
    // Reads the info header at the start of `bytes` (see BitmapInfoHeader::read).
    static BitmapHeaderReading readInfoHeader(std::span<const std::uint8_t> bytes);
    // Writes `header` in the 40-byte form at the start of `out`, one plane, with the size of
    // its uncompressed rows.
    static void writePlainInfoHeader(std::span<std::uint8_t> out, const BitmapInfoHeader& header);
};

}
