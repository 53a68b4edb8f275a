#pragma once

namespace platform {

// What an owner-drawn control stands for. Its picture tells the eye; this tells assistive
// technology (a screen reader), which sees only the control.
enum class ItemRole {
    Button,   // pressed for a command (the default)
    CheckBox, // turns a choice on and off; its state follows Dialog::setChecked
    Picture,  // a decoration that takes no input
    Frame,    // a frame around other controls
};

}
