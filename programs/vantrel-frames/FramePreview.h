#pragma once

#include "core/Vocabulary.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vantrel {

// Writes every computed effect frame of a picture (of the bitmap a saver made from it carries)
// as a bitmap file of its own, with the saver's own loader and generator: how a user previews
// the effects of an image, and how the frames can be compared without a display. The vantrel-frames tool runs it.
class FramePreview {
public:
    static constexpr int BadInput = 2;
    static constexpr int CannotWrite = 1;

    struct Request {
        std::string imagePath;
        std::string outputDir;
        BackgroundColor background;
        bool fit = false; // scale or convert the picture as vantrel-make --fit does
        bool showHelp = false; // --help: say how to use the tool, and nothing else
        bool showVersion = false; // --version: say which version it is, and nothing else
    };

    // [--background R,G,B] [--fit] PICTURE OUTDIR, or --help, or --version; no value, and a
    // message in `error` that names what is wrong, when wrong.
    static std::optional<Request> parse(const std::vector<std::string>& args, std::string& error);
    // Writes twirl-2.bmp ... twirl-9.bmp, flip-2.bmp ... invert-9.bmp; the exit code.
    static int run(const Request& request, std::ostream& out, std::ostream& err);
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    static const char* helpText();
};

}
