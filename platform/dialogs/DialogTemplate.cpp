#include "platform/dialogs/DialogTemplate.h"

#include "resources/Resources.h"

#include <charconv>
#include <stdexcept>

namespace platform {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<Token> tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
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
                if (d == '\\' && i < line.size())
                    d = line[i++];
                token.text += d;
            }
            if (!closed)
                throw ParseError("unterminated text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
                token.text += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

int toInt(const Token& token)
{
    int value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (token.quoted || ec != std::errc() || end != last)
        throw ParseError("not a number: " + token.text);
    return value;
}

const std::string& quoted(const Token& token)
{
    if (!token.quoted)
        throw ParseError("a text in double quotes was expected, not " + token.text);
    return token.text;
}

void expectCount(const std::vector<Token>& tokens, std::size_t count)
{
    if (tokens.size() != count)
        throw ParseError("wrong number of fields for " + tokens[0].text);
}

DialogUnitsRect placeFrom(const std::vector<Token>& tokens, std::size_t first)
{
    return {toInt(tokens[first]), toInt(tokens[first + 1]), toInt(tokens[first + 2]), toInt(tokens[first + 3])};
}

DialogStyle dialogStyleFrom(const std::vector<Token>& tokens)
{
    DialogStyle style;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].text;
        if (tokens[i].quoted)
            throw ParseError("unexpected text in the dialog style");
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
            throw ParseError("unknown dialog style: " + word);
    }
    return style;
}

ControlKind kindFrom(const std::string& word)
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
    throw ParseError("unknown control kind: " + word);
}

void applyControlStyle(ControlStyle& style, const std::string& word)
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
        throw ParseError("unknown control style: " + word);
}

// control <id> <kind> <styles...> "<text>" <x> <y> <cx> <cy>
ControlTemplate controlFrom(const std::vector<Token>& tokens)
{
    if (tokens.size() < 8)
        throw ParseError("a control needs an id, a kind, a text and four numbers");
    ControlTemplate control;
    control.id = toInt(tokens[1]);
    control.kind = kindFrom(tokens[2].text);
    std::size_t i = 3;
    for (; i < tokens.size() && !tokens[i].quoted; ++i)
        applyControlStyle(control.style, tokens[i].text);
    if (i + 5 != tokens.size())
        throw ParseError("a control's text must be followed by exactly four numbers");
    control.text = tokens[i].text;
    control.place = placeFrom(tokens, i + 1);
    return control;
}

DialogTemplate parseOrThrow(std::string_view text)
{
    DialogTemplate result;
    bool sawDialog = false;
    bool sawPlace = false;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        try {
            std::vector<Token> tokens = tokenize(line);
            if (tokens.empty() || (!tokens[0].quoted && tokens[0].text.starts_with('#')))
                continue;
            const std::string& keyword = tokens[0].text;
            if (keyword == "dialog") {
                result.style = dialogStyleFrom(tokens);
                sawDialog = true;
            } else if (keyword == "caption") {
                expectCount(tokens, 2);
                result.caption = quoted(tokens[1]);
            } else if (keyword == "font") {
                expectCount(tokens, 3);
                result.font = DialogFont{quoted(tokens[2]), toInt(tokens[1])};
            } else if (keyword == "place") {
                expectCount(tokens, 5);
                result.place = placeFrom(tokens, 1);
                sawPlace = true;
            } else if (keyword == "control") {
                result.controls.push_back(controlFrom(tokens));
            } else {
                throw ParseError("unknown statement: " + keyword);
            }
        } catch (const ParseError& e) {
            throw ParseError("line " + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    if (!sawDialog || !sawPlace)
        throw ParseError("a template needs a dialog line and a place line");
    return result;
}

}

const ControlTemplate* DialogTemplate::control(int id) const
{
    for (const ControlTemplate& c : controls) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

std::optional<DialogTemplate> DialogTemplate::parse(std::string_view text, std::string* error)
{
    try {
        return parseOrThrow(text);
    } catch (const ParseError& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

std::optional<DialogTemplate> DialogTemplate::load(std::string_view name, std::string* error)
{
    std::string fileName = std::string(name) + ".dlg";
    std::string_view text = resources::text(fileName);
    if (text.empty()) {
        if (error)
            *error = "no dialog template " + fileName;
        return std::nullopt;
    }
    std::string reason;
    std::optional<DialogTemplate> result = parse(text, &reason);
    if (!result) {
        if (error)
            *error = fileName + ", " + reason;
        return std::nullopt;
    }
    result->name = std::string(name);
    return result;
}

}
