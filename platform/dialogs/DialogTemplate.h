#pragma once

#include "platform/system/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ControlKind { PushButton, Edit, CheckBox, Static, GroupBox, Icon, OwnerDraw, ComboBox, Spin };
enum class TextAlign { Left, Center };

// The style flags a control can carry; each is named in a template by its word.
struct ControlStyle {
    bool defaultButton = false; // default: the button Enter presses
    bool tabStop = false;       // tabstop
    bool group = false;         // group: starts a group
    bool disabled = false;      // disabled
    bool hidden = false;        // hidden: not visible
    bool border = false;        // border: a thin frame around the control
    bool password = false;      // password: an edit that shows asterisks
    bool autoHScroll = false;   // autohscroll: an edit that scrolls; without it, it takes only what fits
    bool autoCheck = false;     // auto: a check box that toggles itself
    bool noPrefix = false;      // noprefix: a static that shows '&' as it is, not as a mnemonic
    TextAlign align = TextAlign::Left; // left | center
    friend bool operator==(const ControlStyle&, const ControlStyle&) = default;
};

// Place and size in dialog units.
struct DialogUnitsRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    friend bool operator==(const DialogUnitsRect&, const DialogUnitsRect&) = default;
};

struct ControlTemplate {
    int id = -1;
    ControlKind kind = ControlKind::Static;
    ControlStyle style;
    std::string text; // UTF-8; an icon's text names its image resource
    DialogUnitsRect place;
};

struct DialogStyle {
    bool popup = false;       // popup
    bool caption = false;     // caption: a title bar
    bool systemMenu = false;  // sysmenu: a system menu, and so a close box
    bool border = false;      // border: a thin border
    bool modalFrame = false;  // modalframe
    bool systemModal = false; // sysmodal: keeps every other program from input while up
    bool visible = false;     // visible when created
    friend bool operator==(const DialogStyle&, const DialogStyle&) = default;
};

// A face and a size; a template without one uses the system font.
struct DialogFont {
    std::string face;
    int points = 0;
    friend bool operator==(const DialogFont&, const DialogFont&) = default;
};

// A dialog box described as data: its frame, caption, font, place, and its controls in
// creation (and tab) order.
//
// Text format, one statement a line; '#' starts a comment line; words are separated by blanks
// and texts stand in double quotes (\" and \\ inside them):
//   dialog  <style words: popup caption sysmenu border modalframe sysmodal visible>
//   caption "<text>"
//   font    <points> "<face>"            (optional)
//   place   <x> <y> <cx> <cy>
//   control <id> <kind> <style words> "<text>" <x> <y> <cx> <cy>
// Kinds: button edit checkbox static groupbox icon ownerdraw combobox spin.
struct DialogTemplate {
    std::string name;
    DialogStyle style;
    std::string caption;
    std::optional<DialogFont> font;
    DialogUnitsRect place;
    std::vector<ControlTemplate> controls;

    // The first control with this id; null when there is none.
    const ControlTemplate* control(int id) const;

    // The embedded template NAME.dlg; an error, saying where and why, when it is missing or
    // malformed.
    static Result<DialogTemplate> load(std::string_view name);
    static Result<DialogTemplate> parse(std::string_view text);
};

}
