#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// The framing of a picture file, walked before any decoder sees it: PNG chunks, JPEG segments,
// GIF blocks and the WebP RIFF container, each against the bytes the file really holds.
//
// Decoders take a length a file claims at its word: a PNG chunk that claims 2 GB makes one
// allocate 2 GB before it finds the file ends, and a JPEG or GIF that stops early comes back
// with a blank rest and no error. Walking the lengths first costs nothing and refuses both.
class PictureFraming {
public:
    struct Canvas {
        int width = 0;
        int height = 0;
    };

    // What is wrong with the file's framing, for a person ("it is cut short: ..." or "it is
    // damaged: ..."); empty when its framing reaches its end, and for formats not walked here.
    static std::string faultIn(std::span<const std::uint8_t> file);

    // The canvas a GIF's screen descriptor claims: the size the whole picture is decoded to,
    // which is not always the size of its first frame.
    static std::optional<Canvas> gifCanvas(std::span<const std::uint8_t> file);
};

}
