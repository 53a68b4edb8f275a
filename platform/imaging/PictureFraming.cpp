#include "platform/imaging/PictureFraming.h"

#include "platform/system/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

using Bytes = std::span<const std::uint8_t>;

bool startsWith(Bytes file, const char* magic, std::size_t at = 0)
{
    const std::size_t length = std::strlen(magic);
    return file.size() >= at + length && std::memcmp(file.data() + at, magic, length) == 0;
}

std::uint32_t bigEndian32(Bytes bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8
        | std::uint32_t(bytes[at + 3]);
}

// A four-letter chunk name as the file spells it, when it spells one.
std::string chunkName(Bytes bytes, std::size_t at)
{
    std::string name(reinterpret_cast<const char*>(bytes.data() + at), 4);
    const bool letters = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
    });
    return letters ? "its " + name + " chunk" : "a chunk";
}

std::string pngFault(Bytes file)
{
    // No chunk of a PNG may be longer than this; a larger length is no truncation but damage.
    constexpr std::uint32_t LongestChunk = 0x7FFFFFFF;
    std::size_t at = 8;
    for (;;) {
        const std::size_t left = file.size() - at;
        if (left < 12)
            return "it is cut short: the PNG ends before its end chunk (IEND)";
        const std::uint32_t length = bigEndian32(file, at);
        const std::string name = chunkName(file, at + 4);
        if (length > LongestChunk)
            return "it is damaged: " + name + " claims " + std::to_string(length) + " bytes, more than a PNG chunk can hold";
        if (std::uint64_t(length) + 12 > left)
            return "it is cut short: " + name + " claims " + std::to_string(length) + " bytes, and only "
                + std::to_string(left - 8) + " follow";
        if (startsWith(file, "IEND", at + 4))
            return {};
        at += std::size_t(length) + 12;
    }
}

std::string jpegFault(Bytes file)
{
    const std::string cutShort = "it is cut short: the JPEG ends before its end marker (EOI)";
    std::size_t at = 2;
    for (;;) {
        // Bytes between segments are skipped, as decoders skip them; so is the entropy-coded
        // data of a scan, whose 0xFF bytes are followed by 0 or a restart marker.
        while (at < file.size() && file[at] != 0xFF)
            ++at;
        while (at < file.size() && file[at] == 0xFF)
            ++at;
        if (at >= file.size())
            return cutShort;
        const std::uint8_t marker = file[at++];
        if (marker == 0xD9)
            return {};
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // no length follows these
        if (file.size() - at < 2)
            return cutShort;
        const std::size_t length = std::size_t(file[at]) << 8 | file[at + 1];
        if (length < 2)
            return "it is damaged: a JPEG segment has a length below 2";
        if (file.size() - at < length)
            return cutShort;
        at += length;
    }
}

std::size_t colourTableBytes(std::uint8_t flags) { return flags & 0x80 ? std::size_t(3) << ((flags & 7) + 1) : 0; }

std::string gifFault(Bytes file)
{
    const std::string cutShort = "it is cut short: the GIF ends before its trailer (the byte 0x3B that ends it)";
    constexpr std::size_t ScreenEnd = 13; // signature and screen descriptor
    if (file.size() < ScreenEnd)
        return cutShort;
    std::size_t at = ScreenEnd + colourTableBytes(file[10]);
    // Sub-blocks: a length byte and that many bytes, until a length of 0.
    auto skipSubBlocks = [&]() {
        while (at < file.size()) {
            const std::size_t length = file[at++];
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    for (;;) {
        if (at >= file.size())
            return cutShort;
        switch (file[at++]) {
        case 0x3B: return {};
        case 0x21: // extension: its label, then its data
            ++at;
            if (!skipSubBlocks())
                return cutShort;
            break;
        case 0x2C: // image: descriptor, local colour table, code size, data
            if (file.size() - at < 10)
                return cutShort;
            at += 9 + colourTableBytes(file[at + 8]) + 1;
            if (!skipSubBlocks())
                return cutShort;
            break;
        default: return {}; // not framing this walk knows: the decoder judges it
        }
    }
}

std::string webpFault(Bytes file)
{
    const std::uint64_t claimed = std::uint64_t(readU32(file, 4)) + 8;
    if (claimed > file.size())
        return "it is cut short: the WebP claims " + std::to_string(claimed) + " bytes, and the file holds "
            + std::to_string(file.size());
    std::size_t at = 12;
    while (at + 8 <= claimed) {
        const std::uint64_t length = readU32(file, at + 4);
        if (at + 8 + length > claimed)
            return "it is damaged: " + chunkName(file, at) + " reaches past the end the WebP claims";
        // Odd chunks are padded to an even length; a last pad byte left out harms nothing.
        at = std::size_t(std::min(at + 8 + length + (length & 1), claimed));
    }
    return {};
}

}

std::string PictureFraming::faultIn(std::span<const std::uint8_t> file)
{
    if (startsWith(file, "\x89PNG\r\n\x1A\n"))
        return pngFault(file);
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF)
        return jpegFault(file);
    if (startsWith(file, "GIF87a") || startsWith(file, "GIF89a"))
        return gifFault(file);
    if (startsWith(file, "RIFF") && startsWith(file, "WEBP", 8))
        return webpFault(file);
    return {};
}

std::optional<PictureFraming::Canvas> PictureFraming::gifCanvas(std::span<const std::uint8_t> file)
{
    if (!(startsWith(file, "GIF87a") || startsWith(file, "GIF89a")) || file.size() < 10)
        return std::nullopt;
    return Canvas{readU16(file, 6), readU16(file, 8)};
}

}
