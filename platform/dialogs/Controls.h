#pragma once

// What the controls of a dialog send their dialog, in the system's own values: WM_COMMAND
// carries the control id in the low word and one of these codes in the high word.
namespace platform {

// Standard command ids: the buttons a dialog or message box ends with.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Buttons and check boxes.
inline constexpr int BN_CLICKED = 0;

// Edits.
inline constexpr int EN_SETFOCUS = 0x0100;
inline constexpr int EN_KILLFOCUS = 0x0200;
inline constexpr int EN_CHANGE = 0x0300;

// Drop-down lists.
inline constexpr int CBN_SELCHANGE = 1;

}
