/*
 * Turns a keysym into a Qt key code in three stages: the function keys by arithmetic, the named
 * keys through a table, and the remaining symbols through the character they type. The order
 * matters, since Return, Escape, Tab and the like also have control characters, which the last
 * stage answers with 0.
 */
#include "platform/windows/qt/WaylandKeys.h"

#include <xkbcommon/xkbcommon.h>

#include <QChar>

namespace platform {

int qtKeyOfKeysym(std::uint32_t keysym)
{
    // Both libraries number F1 to F24 without gaps, so an offset is enough: F5 is 4 past F1 on
    // either side.
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24)
        return Qt::Key_F1 + int(keysym - XKB_KEY_F1);
    switch (keysym) {
    case XKB_KEY_Return: return Qt::Key_Return;
    // Kept apart from Return, as the toolkit has a key code for each.
    case XKB_KEY_KP_Enter: return Qt::Key_Enter;
    case XKB_KEY_Escape: return Qt::Key_Escape;
    case XKB_KEY_Tab: return Qt::Key_Tab;
    case XKB_KEY_ISO_Left_Tab: return Qt::Key_Backtab;
    case XKB_KEY_BackSpace: return Qt::Key_Backspace;
    case XKB_KEY_Delete: case XKB_KEY_KP_Delete: return Qt::Key_Delete;
    case XKB_KEY_Insert: case XKB_KEY_KP_Insert: return Qt::Key_Insert;
    case XKB_KEY_Home: case XKB_KEY_KP_Home: return Qt::Key_Home;
    case XKB_KEY_End: case XKB_KEY_KP_End: return Qt::Key_End;
    case XKB_KEY_Left: case XKB_KEY_KP_Left: return Qt::Key_Left;
    case XKB_KEY_Right: case XKB_KEY_KP_Right: return Qt::Key_Right;
    case XKB_KEY_Up: case XKB_KEY_KP_Up: return Qt::Key_Up;
    case XKB_KEY_Down: case XKB_KEY_KP_Down: return Qt::Key_Down;
    case XKB_KEY_Page_Up: case XKB_KEY_KP_Page_Up: return Qt::Key_PageUp;
    case XKB_KEY_Page_Down: case XKB_KEY_KP_Page_Down: return Qt::Key_PageDown;
    case XKB_KEY_Shift_L: case XKB_KEY_Shift_R: return Qt::Key_Shift;
    case XKB_KEY_Control_L: case XKB_KEY_Control_R: return Qt::Key_Control;
    case XKB_KEY_Alt_L: case XKB_KEY_Alt_R: return Qt::Key_Alt;
    case XKB_KEY_Meta_L: case XKB_KEY_Meta_R: return Qt::Key_Meta;
    case XKB_KEY_Super_L: case XKB_KEY_Super_R: return Qt::Key_Super_L;
    case XKB_KEY_ISO_Level3_Shift: return Qt::Key_AltGr;
    case XKB_KEY_Caps_Lock: return Qt::Key_CapsLock;
    case XKB_KEY_Num_Lock: return Qt::Key_NumLock;
    case XKB_KEY_Menu: return Qt::Key_Menu;
    case XKB_KEY_Print: return Qt::Key_Print;
    case XKB_KEY_Pause: return Qt::Key_Pause;
    default: break;
    }
    // A character: the toolkit names printable keys by their (capital) code point.
    const std::uint32_t code = xkb_keysym_to_utf32(keysym);
    // Symbols that type nothing give code point 0 and end here with the control characters.
    if (code < 0x20 || code == 0x7F)
        return 0;
    if (code > 0xFFFF)
        return int(code);
    // The letter a (0x61) becomes 0x41, which is Qt::Key_A; digits and signs have no capital and
    // pass unchanged.
    return QChar::toUpper(char32_t(code));
}

}
