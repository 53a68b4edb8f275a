/*
 * Reads the text form of a dialog box into a DialogTemplate. load() fetches the embedded text by
 * name and hands it to parse(), which cuts it into lines. Each line becomes tokens, and the first
 * token decides which part of the result the rest fills. Statements may come in any order: a
 * repeated one replaces the earlier value, while control lines add up in the order they stand. The
 * first error stops the reading and travels up as a Result, gaining the line number in parse() and
 * the file name in load().
 */
#include "platform/dialogs/DialogTemplate.h"

#include "resources/Resources.h"

#include <charconv>

namespace platform {

namespace {

// One word or text of a line. The flag keeps a quoted "12" apart from the number 12, and marks
// where a control's style words end.
struct Token {
    std::string text;
    bool quoted = false;
};

// A template that cannot be read is the program's own finding, not the system's.
Error malformed(std::string reason) { return Error::withMessage(std::move(reason)); }

// Splits a line into bare words and quoted texts. A quote also ends a bare word, so edit"Name"
// gives two tokens, and "" gives a token with empty text rather than none.
Result<std::vector<Token>> tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a blank because parse() cuts at the line feed only; lines
        // ending in CR LF thus read like the others.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // The backslash is dropped and the next character taken as it is, so \" does not
                // close the text and \n gives the letter n, not a line break.
                if (d == '\\' && i < line.size())
                    d = line[i++];
                token.text += d;
            }
            if (!closed)
                return malformed("unterminated text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
                token.text += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The whole token must be a decimal number that fits an int: "-5" is read, while "12px", "+5", an
// empty token and a quoted "12" are errors.
Result<int> toInt(const Token& token)
{
    int value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (token.quoted || ec != std::errc() || end != last)
        return malformed("not a number: " + token.text);
    return value;
}

Result<std::string> quoted(const Token& token)
{
    if (!token.quoted)
        return malformed("a text in double quotes was expected, not " + token.text);
    return token.text;
}

// The count includes the keyword itself. The tokens must not be empty, since the message names the
// first one.
Result<void> expectCount(const std::vector<Token>& tokens, std::size_t count)
{
    if (tokens.size() != count)
        return malformed("wrong number of fields for " + tokens[0].text);
    return {};
}

// Reads four tokens from `first` on without looking at the size; callers check the number of
// tokens before.
Result<DialogUnitsRect> placeFrom(const std::vector<Token>& tokens, std::size_t first)
{
    DialogUnitsRect place;
    place.x = TRY(toInt(tokens[first]));
    place.y = TRY(toInt(tokens[first + 1]));
    place.cx = TRY(toInt(tokens[first + 2]));
    place.cy = TRY(toInt(tokens[first + 3]));
    return place;
}

Result<DialogStyle> dialogStyleFrom(const std::vector<Token>& tokens)
{
    DialogStyle style;
    // Starts behind the keyword. A bare "dialog" line is valid and leaves every flag off.
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].text;
        if (tokens[i].quoted)
            return malformed("unexpected text in the dialog style");
        else if (word == "popup")
            style.popup = true;
        else if (word == "caption")
            style.caption = true;
        else if (word == "sysmenu")
            style.systemMenu = true;
        else if (word == "border")
            style.border = true;
        else if (word == "modalframe")
            style.modalFrame = true;
        else if (word == "sysmodal")
            style.systemModal = true;
        else if (word == "visible")
            style.visible = true;
        else
            return malformed("unknown dialog style: " + word);
    }
    return style;
}

// The words are compared exactly, case included, so "Button" is an unknown kind.
Result<ControlKind> kindFrom(const std::string& word)
{
    if (word == "button")
        return ControlKind::PushButton;
    if (word == "edit")
        return ControlKind::Edit;
    if (word == "checkbox")
        return ControlKind::CheckBox;
    if (word == "static")
        return ControlKind::Static;
    if (word == "groupbox")
        return ControlKind::GroupBox;
    if (word == "icon")
        return ControlKind::Icon;
    if (word == "ownerdraw")
        return ControlKind::OwnerDraw;
    if (word == "combobox")
        return ControlKind::ComboBox;
    if (word == "spin")
        return ControlKind::Spin;
    return malformed("unknown control kind: " + word);
}

// Adds one word to the style, so a control's words accumulate in any order; of "left" and "center"
// the last one wins. Whether a word suits the control's kind is not checked here.
Result<void> applyControlStyle(ControlStyle& style, const std::string& word)
{
    if (word == "default")
        style.defaultButton = true;
    else if (word == "tabstop")
        style.tabStop = true;
    else if (word == "group")
        style.group = true;
    else if (word == "disabled")
        style.disabled = true;
    else if (word == "hidden")
        style.hidden = true;
    else if (word == "border")
        style.border = true;
    else if (word == "password")
        style.password = true;
    else if (word == "autohscroll")
        style.autoHScroll = true;
    else if (word == "auto")
        style.autoCheck = true;
    else if (word == "noprefix")
        style.noPrefix = true;
    else if (word == "left")
        style.align = TextAlign::Left;
    else if (word == "center")
        style.align = TextAlign::Center;
    else
        return malformed("unknown control style: " + word);
    return {};
}

// control <id> <kind> <styles...> "<text>" <x> <y> <cx> <cy>
Result<ControlTemplate> controlFrom(const std::vector<Token>& tokens)
{
    // Eight is the least: keyword, id, kind, text and four numbers, with no style words. The check
    // also makes the fixed indexes below valid.
    if (tokens.size() < 8)
        return malformed("a control needs an id, a kind, a text and four numbers");
    ControlTemplate control;
    control.id = TRY(toInt(tokens[1]));
    control.kind = TRY(kindFrom(tokens[2].text));
    // Style words run from the fourth token to the first quoted one, which is the control's text.
    std::size_t i = 3;
    for (; i < tokens.size() && !tokens[i].quoted; ++i)
        TRY(applyControlStyle(control.style, tokens[i].text));
    // The text and its four numbers make five tokens: control 1 button default "OK" 8 30 40 14 has
    // nine, the text is at 4, and 4 + 5 = 9. Without a quoted token i equals the size and the
    // check fails, so tokens[i] is not read past the end.
    if (i + 5 != tokens.size())
        return malformed("a control's text must be followed by exactly four numbers");
    control.text = tokens[i].text;
    control.place = TRY(placeFrom(tokens, i + 1));
    return control;
}

// The two statements a template cannot do without, noted as they are read; parse() looks at them
// after the last line.
struct Progress {
    bool sawDialog = false;
    bool sawPlace = false;
};

// One line of the template into `result`.
Result<void> parseLine(std::string_view line, DialogTemplate& result, Progress& progress)
{
    const std::vector<Token> tokens = TRY(tokenize(line));
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].text.starts_with('#')))
        return {};
    const std::string& keyword = tokens[0].text;
    if (keyword == "dialog") {
        result.style = TRY(dialogStyleFrom(tokens));
        progress.sawDialog = true;
    } else if (keyword == "caption") {
        TRY(expectCount(tokens, 2));
        result.caption = TRY(quoted(tokens[1]));
    } else if (keyword == "font") {
        TRY(expectCount(tokens, 3));
        // Both are read before the font is made: a failure leaves nothing half built.
        const int size = TRY(toInt(tokens[1]));
        std::string face = TRY(quoted(tokens[2]));
        result.font = DialogFont{std::move(face), size};
    } else if (keyword == "place") {
        TRY(expectCount(tokens, 5));
        result.place = TRY(placeFrom(tokens, 1));
        progress.sawPlace = true;
    } else if (keyword == "control") {
        result.controls.push_back(TRY(controlFrom(tokens)));
    } else {
        return malformed("unknown statement: " + keyword);
    }
    return {};
}

}

// The pointer leads into `controls` and holds only until that vector changes or the template goes
// away.
const ControlTemplate* DialogTemplate::control(int id) const
{
    for (const ControlTemplate& c : controls) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

Result<DialogTemplate> DialogTemplate::parse(std::string_view text)
{
    DialogTemplate result;
    Progress progress;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // With no line feed left, the rest becomes empty and the loop ends after this line, so a
        // last line without a line feed is still read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (auto parsed = parseLine(line, result, progress); !parsed)
            return malformed("line " + std::to_string(lineNumber) + ": " + parsed.error().message);
    }
    // Checked only at the end, since the order of statements is free. An empty text fails here
    // too.
    if (!progress.sawDialog || !progress.sawPlace)
        return malformed("a template needs a dialog line and a place line");
    return result;
}

Result<DialogTemplate> DialogTemplate::load(std::string_view name)
{
    const std::string fileName = std::string(name) + ".dlg";
    const std::string_view text = resources::text(fileName);
    // Empty text stands for a missing resource, so an embedded file without content is reported
    // the same way.
    if (text.empty())
        return malformed("no dialog template " + fileName);
    auto result = parse(text);
    if (!result)
        return malformed(fileName + ", " + result.error().message);
    // Only load() knows the name; a template from parse() alone has an empty one.
    result->name = std::string(name);
    return result;
}

}
