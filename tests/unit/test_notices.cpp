/*
 * Pins down which notices Notices::linesFor gives for a set of facts, with their exact texts,
 * numbers and order. Small helpers build a NoticeFacts and can be nested, so one case can combine
 * several conditions. The resulting list is compared whole, so an extra line fails a case just as
 * a missing one does.
 */
#include "display/Notices.h"

#include <gtest/gtest.h>

using namespace vantrel;
using Line = Notices::Line;

namespace {

NoticeFacts image(std::uint32_t colourCount, std::uint16_t bitCount, bool displayOver8Bits = true)
{
    NoticeFacts facts;
    facts.colourCount = colourCount;
    facts.bitCount = bitCount;
    facts.displayOver8Bits = displayOver8Bits;
    return facts;
}

// Works on a copy and returns it, so it can wrap image() and its result can be handed on to
// keyboard().
NoticeFacts tooLarge(NoticeFacts facts)
{
    facts.imageTooLarge = true;
    return facts;
}

// The default image raises no notice, so the lines then come from the keyboard facts alone.
NoticeFacts keyboard(bool heldElsewhere, bool breakKeys, NoticeFacts facts = image(256, 8))
{
    facts.keyboardHeldElsewhere = heldElsewhere;
    facts.grabBreakKeys = breakKeys;
    return facts;
}

NoticeFacts missing(std::string path)
{
    NoticeFacts facts;
    facts.imageMissing = true;
    facts.imagePath = std::move(path);
    return facts;
}

}

TEST(Notices, TextsAndLinesByCondition)
{
    const std::string large = " Bitmap is too large.  Height multiplied by width can not exceed 100,000";
    const std::string blackWhite = " Image is a black-&-white bitmap.  Convert to a 16- or 256-color bitmap...";
    const std::string compressed
        = " Image is a compressed bitmap.  For spin effect, try converting to 24-bit, then back to this type...";
    const std::string trueColour
        = " Image is a 16-million-color (24-bit) bitmap.  Convert to a 16- or 256-color bitmap for best results...";
    const std::string heldElsewhere
        = " Another program holds the keyboard.  Keys typed now go to that program, not to this screen saver...";
    const std::string breakKeys = " A key combination (Ctrl+Alt+Keypad *) can end this screen saver: the keyboard "
                                  "option grab:break_actions is on...";
    struct Case {
        const char* what;
        NoticeFacts facts;
        std::vector<Line> lines;
    };
    // The 24-bit text depends on the display too: it appears when displayOver8Bits is false and
    // not when it is true. A colour count of 3 gives the compressed text at 8 and at 24 bits. When
    // both texts apply they share the number 30, so their order in the list matters.
    const Case cases[] = {
        {"a good 8-bit image", image(256, 8), {}},
        {"too large", tooLarge(image(16, 4)), {{10, large}}},
        {"missing, no path", missing(""), {{10, " Can not find: "}}},
        {"missing, chosen", missing("/home/u/pics/a.bmp"), {{10, " Can not find: /home/u/pics/a.bmp"}}},
        {"black and white", image(2, 1), {{30, blackWhite}}},
        {"compressed", image(3, 8), {{30, compressed}}},
        {"24 bits on 8", image(0, 24, false), {{30, trueColour}}},
        {"24 bits on 32", image(0, 24, true), {}},
        {"too large and compressed", tooLarge(image(3, 8)), {{10, large}, {30, compressed}}},
        {"compressed 24 bits on 8: the later text over the earlier", image(3, 24, false),
            {{30, compressed}, {30, trueColour}}},
        {"keyboard held elsewhere", keyboard(true, false), {{50, heldElsewhere}}},
        {"grab-breaking keys", keyboard(false, true), {{70, breakKeys}}},
        {"both, under an image notice", keyboard(true, true, tooLarge(image(16, 4))),
            {{10, large}, {50, heldElsewhere}, {70, breakKeys}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Notices::linesFor(c.facts), c.lines) << c.what;
}

TEST(Notices, TheMissingTextIsCutTo255Characters)
{
    // The limit covers the whole text, not the path alone: the opening words take 15 of the 255
    // characters, so 240 of the 400 letters remain.
    const auto lines = Notices::linesFor(missing(std::string(400, 'p')));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.size(), 255u);
    EXPECT_EQ(lines[0].text.substr(0, 15), " Can not find: ");
}
