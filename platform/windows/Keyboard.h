#pragma once

#include <string>
#include <vector>

namespace platform {

// The keyboard as the saver screen sees it.
class Keyboard {
public:
    // Another program holds the keyboard that the saver screen (or the box up over it) asked
    // for: whatever is typed now goes to that program. False while the saver holds it, while
    // it is still being taken, and when no saver screen is up.
    static bool heldElsewhere();
    // The options the X server's keyboard map was made with ("grab:break_actions", say); none
    // where the server does not publish them.
    static std::vector<std::string> mapOptions();
};

}
