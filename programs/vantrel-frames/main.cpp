// vantrel-frames [--background R,G,B] [--fit] PICTURE OUTDIR: writes every effect frame of a picture.

#include "programs/vantrel-frames/FramePreview.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // The last resort: whatever goes wrong ends in one line, never in an abort.
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return vantrel::FramePreview::main(args, std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "vantrel-frames: " << error.what() << "\n";
        return vantrel::FramePreview::CannotWrite;
    }
}
