/*
 * Loads a picture and makes its bitmap ahead of time, then sorts the result into a refusal, a
 * warning or neither. The two entry points differ only in the loader they hand to check(), which
 * does the rest.
 */
#include "programs/vantrel-make/PictureCheck.h"

#include "image/ImageLoader.h"
#include "image/PaletteBuffer.h"

namespace vantrel::make {

namespace {

std::string sizeOf(const SourceImage& image)
{
    return std::to_string(image.widthField()) + " x " + std::to_string(image.heightField());
}

// What the saver will show of a bitmap that loads; empty when it shows and turns it as asked.
std::string warningFor(const SourceImage& image)
{
    // The first match wins, so a bitmap with several limits gets one warning: one both too large
    // and 16-bit is reported only for its size.
    if (image.isTooLarge())
        return "the bitmap is " + sizeOf(image) + " pixels, more than 100,000: the saver will not show it, only the"
               " notice \"Bitmap is too large\" on its background";
    if (image.isMarkedCompressed())
        return "a compressed bitmap: the saver shows it still, without effects, with a notice to convert it";
    if (image.isBlackAndWhite())
        return "a black-and-white bitmap: the saver's effects show it as a block of one colour, with a notice to"
               " convert it to a 16- or 256-colour bitmap";
    if (!image.hasTurnableDepth())
        return "a " + std::to_string(image.bitCount()) + "-bit bitmap: the saver shows it still; its effects turn"
               " only 4-, 8- and 24-bit bitmaps";
    return {};
}

// `Load` is called once with the palette buffer and must return a LoadOutcome.
template <typename Load>
PictureCheck check(Load load)
{
    PictureCheck check;
    auto palette = PaletteBuffer::allocate();
    if (!palette) {
        check.refusal = describe(ImageProblem::OutOfMemory);
        return check;
    }
    LoadOutcome loaded = load(*palette);
    // A file that cannot be opened at all is the writer's to report, with the system's reason.
    if (!loaded.image) {
        if (loaded.problem != ImageProblem::CannotOpen)
            check.refusal = describe(loaded.problem);
        // A file that cannot be opened comes back with neither text set here, just like a picture
        // without faults.
        return check;
    }
    SourceImage& image = *loaded.image;
    if (!image.makeBitmap()) {
        check.refusal = describe(ImageProblem::CannotDraw);
        return check;
    }
    // Comes before warningFor(), which asks whether the image is marked as compressed.
    image.applyCompressedMarker();
    check.warning = warningFor(image);
    return check;
}

}

PictureCheck PictureCheck::ofFile(const std::string& path)
{
    return check([&](PaletteBuffer& palette) { return ImageLoader::LoadImage(path, 0, palette); });
}

PictureCheck PictureCheck::ofBitmap(std::span<const std::uint8_t> file)
{
    // The span owns nothing, so the caller's bytes must stay alive during the call.
    return check([&](PaletteBuffer& palette) { return ImageLoader::fromFileBytes(file, palette); });
}

}
