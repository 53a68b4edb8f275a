/*
 * Turns the facts about the image and the keyboard into lines of text at fixed heights and draws
 * them. Each condition is tested on its own, so several notices can appear in one paint. The
 * merged area of the drawn text goes back to the caller.
 */
#include "display/Notices.h"

#include "image/SourceImage.h"

namespace vantrel {

namespace {

constexpr int FirstLine = 10;
constexpr int SecondLine = 30;
constexpr int KeyboardLine = 50;
constexpr int BreakKeysLine = 70;

}

std::vector<Notices::Line> Notices::linesFor(const NoticeFacts& facts)
{
    std::vector<Line> lines;
    if (facts.imageTooLarge)
        lines.push_back({FirstLine, " Bitmap is too large.  Height multiplied by width can not exceed 100,000"});
    // The cut applies to the whole line: the prefix takes 15 characters, so at most the first 240
    // of the path remain.
    if (facts.imageMissing)
        lines.push_back({FirstLine, (" Can not find: " + facts.imagePath).substr(0, LongestText)});
    if (facts.colourCount == 2)
        lines.push_back({SecondLine, " Image is a black-&-white bitmap.  Convert to a 16- or 256-color bitmap..."});
    // The marker arrives in the colour count field itself, in place of a real count.
    if (facts.colourCount == SourceImage::CompressedMarker)
        lines.push_back({SecondLine,
            " Image is a compressed bitmap.  For spin effect, try converting to 24-bit, then back to this type..."});
    // With no image loaded the bit count stays 0, so this line is left out.
    if (facts.bitCount == 24 && !facts.displayOver8Bits)
        lines.push_back({SecondLine, " Image is a 16-million-color (24-bit) bitmap.  Convert to a 16- or 256-color "
                                     "bitmap for best results..."});
    // The X server does not say which program holds a grab: the text cannot name it.
    if (facts.keyboardHeldElsewhere)
        lines.push_back({KeyboardLine,
            " Another program holds the keyboard.  Keys typed now go to that program, not to this screen saver..."});
    if (facts.grabBreakKeys)
        lines.push_back({BreakKeysLine, " A key combination (Ctrl+Alt+Keypad *) can end this screen saver: the keyboard "
                                        "option grab:break_actions is on..."});
    return lines;
}

platform::Rect Notices::PaintNotices(platform::DeviceContext& windowDC, const NoticeFacts& facts)
{
    windowDC.selectFont(platform::Font::system());
    // Returned as it is when there is no line to draw.
    platform::Rect covered;
    for (const Line& line : linesFor(facts))
        covered = covered.united(windowDC.textOut(0, line.y, line.text));
    return covered;
}

}
