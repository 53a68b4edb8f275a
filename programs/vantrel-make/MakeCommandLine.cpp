/*
 * Turns the arguments of vantrel-make into an action with either the saver's choices or an error
 * text. One pass over the arguments checks and stores each option as it comes and sets the
 * operands aside; these are counted and checked only after the loop. The first fault ends the
 * parse through refuse(), so one message is reported at a time. No file is touched here: paths are
 * only checked for being present and not empty.
 */
#include "programs/vantrel-make/MakeCommandLine.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

namespace vantrel::make {

namespace {

// Empty parts are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty part. The
// result therefore has at least one element, and callers must reject empty parts themselves.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // For the last part `comma` is npos, and npos - start is still larger than what remains,
        // so substr takes everything up to the end. After a trailing comma `start` equals the
        // size, which substr allows and answers with an empty part.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// 0 to 255, decimal digits only: no sign, no blanks.
std::optional<std::uint8_t> colourPart(const std::string& text)
{
    // The limit of three characters keeps stoi within range, so it cannot throw here. Leading
    // zeros pass within that limit: "007" is 7, but "0255" is refused. The lambda takes unsigned
    // char because isdigit is undefined for negative values.
    if (text.empty() || text.size() > 3
        || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    const int value = std::stoi(text);
    // Three digits still allow 256 to 999.
    if (value > 255)
        return std::nullopt;
    return std::uint8_t(value);
}

std::optional<BackgroundColor> parseColour(const std::string& text)
{
    const auto parts = splitAtCommas(text);
    // Exactly three parts: "1,2" is too short, and "1,2,3," is refused too, as its trailing comma
    // makes a fourth, empty part.
    if (parts.size() != 3)
        return std::nullopt;
    const auto red = colourPart(parts[0]);
    const auto green = colourPart(parts[1]);
    const auto blue = colourPart(parts[2]);
    if (!red || !green || !blue)
        return std::nullopt;
    return BackgroundColor{*red, *green, *blue};
}

// C0 controls, DEL, and the C1 controls as UTF-8 writes them (C2 80 to C2 9F).
bool holdsControlCharacter(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        // C2 also starts printable characters, so the second byte decides: C2 85 is a control,
        // while C2 A0, the no-break space, passes. Other lead bytes are let through, as in C3 A9
        // for an accented e. The bound on i keeps a C2 at the very end from reading past the text.
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

std::string lowered(std::string text)
{
    // tolower, like isdigit, must not be given a negative char, hence the unsigned parameter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}

MakeCommandLine MakeCommandLine::refuse(std::string error)
{
    // The choices stay at their defaults here, so a caller must look at action() before it uses
    // them.
    MakeCommandLine line(Action::Refuse);
    line.error_ = std::move(error);
    return line;
}

MakeCommandLine MakeCommandLine::parse(const std::vector<std::string>& arguments)
{
    MakeCommandLine line(Action::Make);
    Choices& choices = line.choices_;
    std::vector<std::string> operands;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as operands, as does everything after "--", which
        // lets a file name begin with a dash.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Answers at once, so what follows is not checked: "--help --bogus" shows the help, while
        // "--bogus --help" is refused.
        if (argument == "--help" || argument == "-h")
            return MakeCommandLine(Action::ShowHelp);
        if (argument == "--version")
            return MakeCommandLine(Action::ShowVersion);
        if (argument == "--fit") {
            choices.fit = true;
            continue;
        }

        // --name VALUE or --name=VALUE
        const std::size_t equals = argument.find('=');
        // Without '=' `equals` is npos and the name is the whole argument. Only the first '='
        // splits, so a value may hold more of them. "--fit=1" matches no name below and is refused
        // as unknown.
        const std::string name = argument.substr(0, equals);
        if (name != "--background" && name != "--effects" && name != "--description")
            return refuse("unknown option '" + argument + "'");
        std::string value;
        if (equals != std::string::npos) {
            // May be empty: "--description=" is accepted as an empty description, while the colour
            // and effect checks refuse an empty value.
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, even "--fit", and the step of `i`
            // keeps the loop from reading it again as an option.
            value = arguments[++i];
        } else {
            return refuse("option '" + name + "' needs a value");
        }

        if (name == "--background") {
            const auto colour = parseColour(value);
            if (!colour)
                return refuse("bad background colour '" + value + "': give three numbers from 0 to 255 as R,G,B");
            choices.backgroundColor = *colour;
        } else if (name == "--effects") {
            const auto effects = splitAtCommas(value);
            bool none = false;
            // A given list replaces the default of all three, and a repeated --effects starts
            // over, so the last one counts. "twirl" alone leaves the other two off; "none" leaves
            // all three off.
            choices.flipImage = choices.twirlImage = choices.invertImage = false;
            for (const auto& effect : effects) {
                // Case is ignored but blanks are not trimmed: "Twirl,FLIP" works, while "twirl,
                // flip" is refused for " flip". Naming an effect twice does no harm.
                const std::string word = lowered(effect);
                if (word == "twirl")
                    choices.twirlImage = true;
                else if (word == "flip")
                    choices.flipImage = true;
                else if (word == "invert")
                    choices.invertImage = true;
                else if (word == "none")
                    none = true;
                else if (word.empty())
                    return refuse("bad effect list '" + value + "': give effect names separated by commas");
                else
                    return refuse("unknown effect '" + effect + "': choose from twirl, flip and invert, or none");
            }
            // Tested after the whole list is read, so the position of 'none' does not matter;
            // "none,none" is refused as well.
            if (none && effects.size() > 1)
                return refuse("bad effect list '" + value + "': 'none' cannot be combined with other effects");
        } else {
            // The description names the saver's section in CONTROL.INI and its line in the
            // screen-saver list: a line break or another control character has no place there.
            if (holdsControlCharacter(value))
                return refuse("the description cannot hold control characters (a line break, a tab, ...)");
            // Kept as typed: neither its length nor its fit to the code page is checked here.
            choices.description = value;
        }
    }

    // Counting after the loop lets options stand before, between or after the two operands.
    if (operands.empty())
        return refuse("missing the picture file and the output file");
    if (operands.size() == 1)
        return refuse("missing the output file after '" + operands[0] + "'");
    if (operands.size() > 2)
        return refuse("too many operands: '" + operands[2] + "'");
    if (operands[0].empty() || operands[1].empty())
        return refuse("a file name cannot be empty");
    choices.imagePath = operands[0];
    choices.outputPath = operands[1];
    return line;
}

const char* MakeCommandLine::helpText()
{
    return "Usage: vantrel-make [OPTION]... PICTURE OUTPUT\n"
           "Write a new screen saver to the file OUTPUT that shows PICTURE: a Windows bitmap\n"
           "(carried as it is), or a PNG, JPEG, GIF or WebP picture (made into a bitmap).\n"
           "\n"
           "  --background R,G,B  the colour around the picture: red, green and blue, each\n"
           "                      from 0 to 255 (default 192,192,192, light grey)\n"
           "  --effects LIST      the effects the saver plays on the picture: a comma-separated\n"
           "                      choice of twirl, flip and invert, or none (default: all three)\n"
           "  --description TEXT  the name the screen-saver list shows; only its first 30\n"
           "                      characters are kept; a character outside the Windows\n"
           "                      Western code page (Windows-1252) and control characters\n"
           "                      (a line break, a tab) are refused (default: the name of\n"
           "                      OUTPUT without its extension)\n"
           "  --fit               make the picture one the effects turn: scale a picture of\n"
           "                      more than 100,000 pixels down to fit (keeping its aspect),\n"
           "                      and convert a bitmap of 1, 16 or 32 bits or a compressed\n"
           "                      one to 8 or 24 bits; without it the saver shows such a\n"
           "                      picture still\n"
           "  -h, --help          show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "OUTPUT is written exactly as named: no extension is added. The saver is written\n"
           "whole or not at all, and an existing OUTPUT is replaced only when it is. An\n"
           "OUTPUT that is PICTURE itself (also through a link) or that is no regular file\n"
           "(a folder, a device, a FIFO) is refused.\n"
           "\n"
           "The saver's bitmap is loaded as the saver will load it before anything is written:\n"
           "one the saver cannot show is refused; one it shows only still, or not at all (too\n"
           "large, compressed, black-and-white, 16- or 32-bit), is written with a warning\n"
           "that says what the saver will show.\n"
           "\n"
           "Exit status: 0 when the saver was written, 1 when it could not be written,\n"
           "2 for a bad command line, a file that is no picture it can read or a bitmap\n"
           "the saver cannot show, a description it cannot keep, or an OUTPUT it refuses\n"
           "(nothing is written).\n";
}

}
