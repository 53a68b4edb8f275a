// vantrel-frames [--background R,G,B] [--fit] PICTURE OUTDIR: writes every effect frame of a picture.

#include "tools/vantrel-frames/FramePreview.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vantrel::FramePreview::main(args, std::cout, std::cerr);
}
