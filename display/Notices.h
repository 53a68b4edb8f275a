#pragma once

#include "platform/drawing/DeviceContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// What the saver screen must tell about the image, as the window knows it after its set-up.
struct NoticeFacts {
    bool imageTooLarge = false;
    bool imageMissing = false;
    std::uint32_t colourCount = 0;
    std::uint16_t bitCount = 0;
    bool displayOver8Bits = true;
    // The file the image was to come from: the chosen bitmap, or the saver's own file.
    std::string imagePath;
    // A saver that asks for a password finds the keyboard in another program's hands: what
    // is typed goes there.
    bool keyboardHeldElsewhere = false;
    // A saver that asks for a password runs on a keyboard map whose keys break grabs, one of
    // which kills the program holding the keyboard: this one.
    bool grabBreakKeys = false;
};

// The text notices in the top-left corner of the saver screen, which explain why the image
// is not shown, or not shown as well as it could be, and warn when the keyboard is not safely
// the saver's.
class Notices {
public:
    static constexpr std::size_t LongestText = 255;

    struct Line {
        int y;
        std::string text;
        friend bool operator==(const Line&, const Line&) = default;
    };

    // The lines to draw, in drawing order: a later line on the same y is drawn over an earlier.
    static std::vector<Line> linesFor(const NoticeFacts& facts);

    // Draws them into the window's context with the system font, at x = 0, in the context's
    // own colours: black text on an opaque white background. Returns the area they cover.
    static platform::Rect PaintNotices(platform::DeviceContext& windowDC, const NoticeFacts& facts);
};

}
