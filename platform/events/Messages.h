#pragma once

#include <cstdint>
#include <cstddef>

namespace platform {

class MessageTarget;

using WParam = std::uint32_t;
using LParam = std::intptr_t; // wide enough to carry a pointer, as WM_DRAWITEM does
using LResult = std::int32_t;

// Message numbers are the system's own values: the code names them as the design does.
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_DRAWITEM = 0x002B;
inline constexpr std::uint32_t WM_DISPLAYCHANGE = 0x007E; // the monitors or the desktop changed size
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_PALETTECHANGED = 0x0311;
inline constexpr std::uint32_t WM_USER = 0x0400;

inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t SC_SCREENSAVE = 0xF140;

// Virtual key codes the layer produces for the few keys the system looks at.
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_F4 = 0x73;

// When a new timer's first message falls due: a period after it is set, or at once (for a
// first step that should not wait, such as a saver's first picture).
enum class FirstTimerMessage { AfterPeriod, AtOnce };

struct Message {
    MessageTarget* target = nullptr;
    std::uint32_t id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// Mouse messages carry the client position in lParam: x in the low 16 bits, y in the high.
constexpr LParam makePointParam(int x, int y)
{
    return LParam((std::uint32_t(std::uint16_t(x))) | (std::uint32_t(std::uint16_t(y)) << 16));
}
constexpr int pointParamX(LParam p) { return std::int16_t(std::uint32_t(p) & 0xFFFF); }
constexpr int pointParamY(LParam p) { return std::int16_t(std::uint32_t(p) >> 16); }

// WM_COMMAND: control id in the low word of wParam, notification code in the high word.
constexpr int commandId(WParam w) { return int(w & 0xFFFF); }
constexpr int commandNotification(WParam w) { return int(w >> 16); }

}
