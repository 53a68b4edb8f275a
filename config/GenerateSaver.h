#pragma once

#include "saverfile/SaverContent.h"

namespace platform {
class Window;
}

namespace vantrel {

// The Save command of the maker: asks for the new saver's file and description through a chain
// of boxes, then writes the saver from `content`: the chosen image, colour and effects.
// `owner` (the configuration dialog) owns the file dialog. Changes none of the dialog's state;
// tells the user when nothing can be written, and what failed when a write fails.
void GenerateSaver(platform::Window* owner, const SaverContent& content);

}
