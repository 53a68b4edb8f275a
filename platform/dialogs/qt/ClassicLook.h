#pragma once

// The one look of every dialog and box. Private to the platform layer.

namespace platform {

// Every dialog, message box and common dialog wears the look the system's own dialogs were
// drawn for: the light grey (192, 192, 192) of the maker's surface, white edits, black text,
// and raised push buttons in the Windows 3.x manner (a black outline with cut corners, white
// above and left, grey below and right, sunk while held down, a second black outline round the
// default button). Password edits show an asterisk per character, centred on the line.
class ClassicLook {
public:
    // Gives the application the look, once; later calls do nothing.
    static void apply();
};

}
