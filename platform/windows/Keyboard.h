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
    // Asks that no other program receive any input while the saver screen is up (a saver that
    // guards a password), where the display can keep it from them; and whether that is asked.
    static void keepFromOthers(bool keep);
    static bool keepsFromOthers();
    // The options the X server's keyboard map was made with ("grab:break_actions", say); none
    // where the server does not publish them.
    static std::vector<std::string> mapOptions();
};

}
