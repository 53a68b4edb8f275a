#pragma once

#include "image/ChosenPicture.h"
#include "saverfile/SaverContent.h"

#include <optional>

namespace platform {
class Window;
}

namespace vantrel {

// The Image command's picture, kept by the start-up loop for the whole program (the
// configuration dialog is made anew after every test run), and the bitmap the saver gets from
// it: the file itself for a bitmap taken as it is, otherwise one made in memory for the
// current background colour.
class PictureChoice {
public:
    // File Open for a picture; then, when it is too large for the effects or a bitmap they do
    // not turn, asks once whether to scale it down or convert it; the result goes to `content`.
    // A file that is no usable picture is said in a message box and changes nothing.
    void choose(platform::Window* owner, SaverContent& content);
    // Makes the bitmap again after the background colour changed: transparent parts show it.
    void backgroundChanged(SaverContent& content);

private:
    void makeBitmap(SaverContent& content) const;

    std::optional<ChosenPicture> chosen_;
};

}
