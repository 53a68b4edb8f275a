/*
 * Runs a table of chosen paths through SaverTargetName and compares each result with the exact
 * path expected, so both the added extension and the untouched letters are checked.
 */
#include "saverfile/SaverTargetName.h"

#include <gtest/gtest.h>

TEST(SaverTargetName, KeepsTheTypedCaseAndAddsTheExtensionOnlyWhenMissing)
{
    struct Case {
        const char* chosen;
        const char* target;
    };
    // The match ignores case but needs the dot: "SunsetScr" still gains ".scr".
    const Case cases[] = {
        {"/home/ann/Sunset", "/home/ann/Sunset.scr"},
        {"/home/ann/sunset.scr", "/home/ann/sunset.scr"},
        {"/home/ann/Sunset.SCR", "/home/ann/Sunset.SCR"},
        {"/home/ann/Sunset.Scr", "/home/ann/Sunset.Scr"},
        // ".scr" anywhere counts, as the extension test always did.
        {"/home/ann/old.scrap", "/home/ann/old.scrap"},
        {"/home/ann/.SCRATCH/x", "/home/ann/.SCRATCH/x"},
        {"/home/ann/Sunset.sc", "/home/ann/Sunset.sc.scr"},
        {"/home/ann/SunsetScr", "/home/ann/SunsetScr.scr"},
        {"", ".scr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vantrel::SaverTargetName(c.chosen), c.target) << c.chosen;
    }
}
