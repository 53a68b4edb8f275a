/*
 * Looks a property up by name in two round trips, first for the name's atom, then for the value. A
 * failed step gives the same empty string as an empty property.
 */
#include "platform/x11/RootProperty.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::x11 {

std::string rootProperty(xcb_connection_t* connection, xcb_window_t root, const char* name)
{
    using Reply = std::unique_ptr<void, void (*)(void*)>;
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name), nullptr);
    const Reply ownedAtom(atom, std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    // A keymap's names are a few dozen bytes; 64 KB is far beyond any real property of the root.
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 16384), nullptr);
    const Reply ownedReply(reply, std::free);
    // A property that is not set still gets a reply, with format 0, so this check catches it too.
    if (!reply || reply->format != 8)
        return {};
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
    // Copied by length, so zero bytes inside the value survive.
    return std::string(bytes, std::size_t(xcb_get_property_value_length(reply)));
}

}
