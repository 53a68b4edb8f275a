#pragma once

#include "platform/dialogs/DialogTemplate.h"

#include <string_view>

namespace platform {

class Window;

// Message box styles, by their system values: one button set, one icon, one default button.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x0200;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;

// The system's message box: a modal dialog with a text, an optional icon and a row of buttons,
// run by the same loop as every modal dialog, so the program's timers go on underneath.
class MessageBox {
public:
    // The ids of the box's text and icon, for tests that look at them.
    static constexpr int TextId = 0xFFFF;
    static constexpr int IconId = 20;

    // Shows the box until a button ends it; returns that button's id (IDOK, IDCANCEL, IDYES,
    // ...), or 0 when the box could not be shown or the program's quit ended it. Text and
    // caption are in Windows-1252 codes; a carriage return, alone or before a line feed,
    // breaks the line. Escape and the close box choose Cancel, or OK when OK is the only button.
    static int show(Window* owner, std::string_view text, std::string_view caption, unsigned style);

    // The template such a box is made from, sized to its text in the system font.
    static DialogTemplate layout(std::string_view text, std::string_view caption, unsigned style);
};

}
