#pragma once

namespace platform {
class Window;
}

namespace vantrel {

// The Image command's picture, kept for the whole program (the configuration dialog is made
// anew after every test run), and the bitmap the saver gets from it: the file itself for a
// bitmap taken as it is, otherwise one made in memory for the current background colour.
class PictureChoice {
public:
    // File Open for a picture; then, when it is too large for the effects or a bitmap they do
    // not turn, asks once whether to scale it down or convert it. A file that is no usable
    // picture is said in a message box and changes nothing.
    static void choose(platform::Window* owner);
    // Makes the bitmap again after the background colour changed: transparent parts show it.
    static void backgroundChanged();
};

}
