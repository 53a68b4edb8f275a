#pragma once

#include "core/Vocabulary.h"
#include "platform/drawing/Geometry.h"
#include "platform/imaging/Picture.h"
#include "platform/system/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// A picture file chosen for a saver, and the bitmap the saver is to carry for it.
//
// A Windows bitmap file (named *.bmp in any case, or beginning with "BM") is carried byte for
// byte, unless the user takes the offer to scale it down or convert it. Any other picture
// (PNG, JPEG, GIF, WebP) is read through the platform's image readers and becomes a bitmap
// made in memory, laid over the background colour wherever it is transparent. Either way the
// file on disk is never changed.
class ChosenPicture {
public:
    // What the maker proposes before it uses the picture.
    enum class Offer {
        None,
        ScaleDown, // more pixels than the effects turn: scale it to FittedSize
        Convert,   // a bitmap whose form the effects do not turn: make it 8 or 24 bits
    };

    // The chosen file, or why it cannot be used, for a person.
    static platform::Result<ChosenPicture> open(const std::string& path);

    const std::string& path() const { return path_; }
    platform::Size size() const { return size_; }
    Offer offer() const { return offer_; }
    // ScaleDown: the size it would get.
    platform::Size fittedSize() const;
    // Convert: the bits per pixel of the converted bitmap, and what the bitmap is now
    // ("a 16-bit bitmap", "a compressed bitmap", ...).
    int convertedBitCount() const { return convertedBits_; }
    const std::string& form() const { return form_; }

    // Scales or converts as offered. False, and nothing changed, when there is no memory for it.
    bool takeOffer();
    bool offerTaken() const { return offerTaken_; }

    // The bitmap file for the saver; no value when that is the chosen file itself, unchanged;
    // empty when a large picture kept at its own size can no longer be read (or has no memory).
    std::optional<std::vector<std::uint8_t>> bitmapFor(BackgroundColor background) const;

private:
    explicit ChosenPicture(std::string path) : path_(std::move(path)) {}
    static platform::Result<ChosenPicture> openBitmap(ChosenPicture chosen);
    static platform::Result<ChosenPicture> openPicture(ChosenPicture chosen);
    std::optional<platform::Picture> decodedBitmap() const;

    std::string path_;
    platform::Size size_;
    Offer offer_ = Offer::None;
    bool offerTaken_ = false;
    int convertedBits_ = 24;
    std::string form_;
    // What the bitmap is made from; none while a bitmap file is carried as it is, or while a
    // large picture's offer is open.
    std::optional<platform::Picture> picture_;
    // A large picture (not a bitmap file) already at its fitted size, until the offer is taken.
    std::optional<platform::Picture> fitted_;
};

}
