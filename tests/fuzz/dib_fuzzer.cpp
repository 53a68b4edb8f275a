// Feeds arbitrary bytes to the DIB decoder as the saver hands it a bitmap: the input is a bitmap
// file, its info record the bytes from the end of the file header to the pixel offset that header
// names (as far as there are bytes), and its bits the rest. Nothing is checked before the decoder.

#include "platform/drawing/DibDecoder.h"
#include "platform/system/LittleEndian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t FileHeader = 14;
    if (size < FileHeader)
        return 0;
    const std::span<const std::uint8_t> file(data, size);
    const std::size_t offset = std::clamp<std::size_t>(platform::readU32(file, 10), FileHeader, size);
    const auto bitmap = platform::DibDecoder::decode(file.subspan(FileHeader, offset - FileHeader), file.subspan(offset));
    if (bitmap && (bitmap->size().width < 1 || bitmap->size().height < 1))
        std::abort();
    return 0;
}
