/*
 * Writes the _MOTIF_WM_HINTS property on a window over the connection XcbLink gives; with no
 * connection, window id or atom it leaves the window as it was.
 */
#include "platform/x11/qt/MotifHints.h"

#include "platform/x11/qt/XcbLink.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

constexpr std::uint32_t HintFunctions = 1;
constexpr std::uint32_t HintDecorations = 2;
constexpr std::uint32_t FunctionMove = 4;
constexpr std::uint32_t FunctionClose = 32;
constexpr std::uint32_t DecorBorder = 2;
constexpr std::uint32_t DecorTitle = 8;
constexpr std::uint32_t DecorMenu = 16;

xcb_atom_t motifHintsAtom(xcb_connection_t* c)
{
    // Kept after the first answer, so later calls make no round trip; a failed request leaves it
    // at none and the next call asks again.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        const char* name = "_MOTIF_WM_HINTS";
        if (auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr)) {
            atom = reply->atom;
            std::free(reply);
        }
    }
    return atom;
}

}

void MotifHints::setModalDialog(std::uintptr_t window, bool caption, bool systemMenu)
{
    xcb_connection_t* c = XcbLink::connection();
    if (!c || !window)
        return;
    const xcb_atom_t atom = motifHintsAtom(c);
    if (atom == XCB_ATOM_NONE)
        return;
    // With a system menu this is 4 | 32 = 36, without one 4. The decorations are 2 | 8 | 16 = 26
    // with caption and menu, 10 with a caption alone, and 0 without a caption, whatever systemMenu
    // says.
    const std::uint32_t functions = FunctionMove | (systemMenu ? FunctionClose : 0);
    // A box without a caption has no frame from the window manager at all.
    const std::uint32_t decorations = caption ? DecorBorder | DecorTitle | (systemMenu ? DecorMenu : 0) : 0;
    // flags, functions, decorations, input mode, status
    const std::array<std::uint32_t, 5> hints{HintFunctions | HintDecorations, functions, decorations, 0, 0};
    // The atom serves as both the property's name and its type.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), atom, atom, 32, hints.size(), hints.data());
    xcb_flush(c);
}

}
