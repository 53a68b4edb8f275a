#pragma once

#include "platform/events/Messages.h"

#include <cstdint>

namespace saverkit {

// The private message a saver window posts itself when input asks it to go away; whoever
// decides about the dismissal (a password prompt, say) answers it.
inline constexpr std::uint32_t DismissRequest = platform::WM_USER + 101;

}
