/*
 * Checks the parsing and rewriting of INI-style text held in memory: documents are built from
 * string literals, queried through one lookup helper, changed with set, and compared as whole
 * texts. Comparing the whole text shows both that the wanted line changed and that its neighbours
 * did not. Some write tests also parse the result again with a new document, so a stored value
 * must survive the round trip. The last test stands apart and covers turning a value's text into
 * an int.
 */
#include "platform/system/ProfileDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using platform::ProfileDocument;

// Copies the found text into a string, so the result does not depend on the life of the document,
// which is a temporary in some calls. A missing key gives nullopt and stays distinct from a key
// with an empty value, which gives "".
std::optional<std::string> lookup(const ProfileDocument& document, std::string_view section, std::string_view key)
{
    const auto value = document.find(section, key);
    return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
}

TEST(ProfileDocument, FindsKeysWithoutRegardToCaseOrBlanks)
{
    // Spaced loses its outer blanks but keeps the two inner ones. [screensaver] repeats
    // [ScreenSaver] once case is ignored, and "Key=v=w" has to split at its first equals sign.
    const ProfileDocument document(
        "orphan=before any section\n"
        "[ScreenSaver]\n"
        "Password=kiC\n"
        "  Spaced  =  value with  inner blanks \t\n"
        "; Commented=out\n"
        "Empty=\n"
        "Password=second\n"
        "[Screen Saver.Caf\xE9]\n"
        "PWProtected=1\n"
        "[screensaver]\n"
        "Late=in a repeated section\n"
        "[Odd]name]\n"
        "Key=v=w\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // The byte E9 in the document and C9 in the query are the small and capital form of one
    // accented letter, so folding only A to Z would miss that section.
    const Case cases[] = {
        {"ScreenSaver", "Password", "kiC"},
        {"SCREENSAVER", "password", "kiC"},          // case-blind; the first of two keys wins
        {"Screensaver", "spaced", "value with  inner blanks"},
        {" ScreenSaver ", " Spaced ", "value with  inner blanks"},
        {"ScreenSaver", "Commented", std::nullopt},  // a comment is not a key
        {"ScreenSaver", "Empty", ""},
        {"ScreenSaver", "Late", std::nullopt},       // only the first section of a name counts
        {"ScreenSaver", "orphan", std::nullopt},
        {"Screen Saver.CAF\xC9", "pwprotected", "1"}, // Windows-1252 letters fold too
        {"Odd]name", "key", "v=w"},                  // the last "]" closes the name
        {"Missing", "Password", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup(document, c.section, c.key), c.value) << c.section << " / " << c.key;
}

TEST(ProfileDocument, ToleratesJunkAndBrokenHeaders)
{
    // A header without its closing bracket opens no section, so the Key line below it belongs to
    // none. The next good header ends [Real] before it has any key.
    const ProfileDocument document(
        "\x01\x02 binary junk\n"
        "[Unclosed\n"
        "Key=under no section\n"
        "[Real]\n"
        "no equals sign here\n"
        "[Section without keys]\n"
        "[Real2]\r\n"
        "Key=crlf\r\n"
        "Last=no final newline");
    EXPECT_EQ(lookup(document, "Unclosed", "Key"), std::nullopt);
    EXPECT_EQ(lookup(document, "Real", "Key"), std::nullopt);
    EXPECT_EQ(lookup(document, "Section without keys", "Key"), std::nullopt);
    // The return of a CRLF pair belongs to the line end: the value is "crlf", not "crlf\r".
    EXPECT_EQ(lookup(document, "Real2", "Key"), "crlf");
    EXPECT_EQ(lookup(document, "Real2", "Last"), "no final newline");
}

// Files written elsewhere: an editor's UTF-8 byte-order mark before the first section, and
// old Macintosh line ends. Neither may hide a section or a key.
TEST(ProfileDocument, ByteOrderMarkAndEveryLineEndReadAlike)
{
    // The fourth text mixes CRLF, a lone return and a lone newline, and its last line has no end
    // at all.
    const std::string texts[] = {
        "[boot]\nSCRNSAVE.EXE=/s.scr\n[Password]\nPWProtected=1\n",
        "\xEF\xBB\xBF[boot]\nSCRNSAVE.EXE=/s.scr\n[Password]\nPWProtected=1\n",
        "[boot]\rSCRNSAVE.EXE=/s.scr\r[Password]\rPWProtected=1\r",
        "\xEF\xBB\xBF[boot]\r\nSCRNSAVE.EXE=/s.scr\r[Password]\nPWProtected=1",
    };
    for (const std::string& text : texts) {
        const ProfileDocument document(text);
        EXPECT_EQ(lookup(document, "boot", "SCRNSAVE.EXE"), "/s.scr") << text;
        EXPECT_EQ(lookup(document, "Password", "PWProtected"), "1") << text;
        // Reading must not normalise anything: the mark and the mixed line ends come back byte for
        // byte.
        EXPECT_EQ(document.text(), text);
    }
}

TEST(ProfileDocument, WritesKeepTheMarkAndTheFilesOwnLineEnds)
{
    ProfileDocument document("\xEF\xBB\xBF[A]\rX=1\r");
    ASSERT_TRUE(document.set("A", "Y", "2"));
    ASSERT_TRUE(document.set("B", "Z", "3"));
    // Y takes the lone return its file uses. The new section B is set off by an empty line, which
    // gives the two returns in a row.
    EXPECT_EQ(document.text(), "\xEF\xBB\xBF[A]\rX=1\rY=2\r\r[B]\rZ=3\r");
    // A mark anywhere but at the start is only text of its line.
    EXPECT_EQ(lookup(ProfileDocument("[A]\n\xEF\xBB\xBF[B]\nK=v\n"), "B", "K"), std::nullopt);
}

TEST(ProfileDocument, WritesBackEveryLineItDidNotChange)
{
    // The length 18 keeps the text beyond its first NUL, where a plain literal would stop: 9 bytes
    // for the first line, 4 for the header and 5 for the key line. The last text has one line of
    // 2^20 characters and a value of 100000.
    const std::string texts[] = {
        "",
        "\n",
        "[A]\nKey=1",
        "; comment\r\n[A]\r\nKey = 1 \r\n\r\njunk\rwith a lone return\n",
        std::string("nul\0byte\n[A]\nK=\0v\n", 18),
        "[A]\n" + std::string(1 << 20, 'x') + "\nK=" + std::string(100000, 'y'),
    };
    for (const std::string& text : texts)
        EXPECT_EQ(ProfileDocument(text).text(), text);
}

TEST(ProfileDocument, WriteReplacesInPlaceAndKeepsTheKeysSpelling)
{
    // The rewritten line keeps the file's PASSWORD, not the caller's Password, but loses the
    // blanks around the name and the equals sign.
    ProfileDocument document("; top\n[screensaver]\n  PASSWORD = old \nOther=x\n\n[Next]\nA=1\n");
    ASSERT_TRUE(document.set("ScreenSaver", "Password", "kiC"));
    EXPECT_EQ(document.text(), "; top\n[screensaver]\nPASSWORD=kiC\nOther=x\n\n[Next]\nA=1\n");
}

TEST(ProfileDocument, WriteAppendsKeysAtTheEndOfTheirSection)
{
    // A new key follows the last key of its section, ahead of trailing comments and empty lines.
    // Section B has no key, so First goes directly below the header.
    ProfileDocument document("[A]\nX=1\n; trailing comment\n\n[B]\n[C]\nY=2\n");
    ASSERT_TRUE(document.set("a", "New", "n"));
    ASSERT_TRUE(document.set("B", "First", "f"));
    ASSERT_TRUE(document.set("C", "Z", "3"));
    EXPECT_EQ(document.text(), "[A]\nX=1\nNew=n\n; trailing comment\n\n[B]\nFirst=f\n[C]\nY=2\nZ=3\n");
}

TEST(ProfileDocument, WriteAppendsNewSectionsAtTheEnd)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // One empty line separates the new section from earlier text. None is added to an empty
    // document, nor where the text already ends with an empty line, as in the last case.
    const Case cases[] = {
        {"", "[S]\nK=v\n"},
        {"[A]\nX=1\n", "[A]\nX=1\n\n[S]\nK=v\n"},
        {"[A]\nX=1", "[A]\nX=1\n\n[S]\nK=v\n"},                 // a missing final newline is added
        {"[A]\r\nX=1\r\n\r\n", "[A]\r\nX=1\r\n\r\n[S]\r\nK=v\r\n"}, // the file's own line endings
    };
    for (const Case& c : cases) {
        ProfileDocument document(c.before);
        ASSERT_TRUE(document.set("S", "K", "v"));
        EXPECT_EQ(document.text(), c.after) << c.before;
        EXPECT_EQ(lookup(ProfileDocument(document.text()), "s", "k"), "v");
    }
}

TEST(ProfileDocument, RefusesWhatWouldNotReadBackAsWritten)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Written out, "K=x" with value v would read back as key K with value "x=v", and ";K" would
    // become a comment.
    const Case refused[] = {
        {"S", "K", "two\nlines"},       // a new line in the file
        {"S", "K", "carriage\rreturn"},
        {"S\n[ScreenSaver]", "K", "v"}, // an injected section
        {"S", "K=x", "v"},
        {"S", ";K", "v"},
        {"S", "[K]", "v"},
    };
    for (const Case& c : refused) {
        ProfileDocument document("[S]\nK=old\n");
        EXPECT_FALSE(document.set(c.section, c.key, c.value)) << c.key << " = " << c.value;
        // A refusal must come before any change, so the old value of K is still there.
        EXPECT_EQ(document.text(), "[S]\nK=old\n");
    }
    // What may look odd but reads back fine is stored.
    ProfileDocument document;
    // The line becomes "K==[x];", and splitting at the first equals sign gives the value back
    // whole.
    ASSERT_TRUE(document.set("Screen Saver.a]b", "K", "=[x];"));
    EXPECT_EQ(lookup(ProfileDocument(document.text()), "Screen Saver.a]b", "K"), "=[x];");
}

TEST(ProfileDocument, IntegersReadAsWindowsReadsThem)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading blanks are skipped, then one sign and the digits up to the first other character are
    // read. Without a digit directly after the sign the result is 0, so "- 3" gives 0. Numbers
    // beyond the range of int stop at its limits instead of wrapping.
    const Case cases[] = {
        {"1", 1},
        {"0", 0},
        {"12abc", 12},
        {"-3", -3},
        {"+4", 4},
        {"  7", 7},
        {"\t8 9", 8},
        {"abc", 0},
        {"-", 0},
        {"- 3", 0},
        {"", 0},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::readProfileInt(c.text), c.value) << '"' << c.text << '"';
}

}
