/*
 * Writes the frames of the saver's effects for one picture as bitmap files. main() parses the
 * command line and hands a complete request to run(), which loads the picture, checks the output
 * folder and every target name, and only then starts the frame generator. The generator passes
 * finished buffers to FrameFileWriter, which stores them and remembers which frames it has seen.
 * Frames the generator did not deliver are filled in afterwards with the source image, so the full
 * set is attempted whatever the picture's format.
 */
#include "programs/vantrel-frames/FramePreview.h"

#include "core/ProgramAnswers.h"
#include "effects/EffectFrameGenerator.h"
#include "image/ChosenPicture.h"
#include "image/ImageLoader.h"
#include "platform/drawing/BmpFormat.h"
#include "platform/system/File.h"
#include "platform/system/OutputCheck.h"

#include <charconv>
#include <filesystem>
#include <set>

namespace vantrel {

namespace {

// Anything but Twirl and Flip is named "invert", None included, so callers must pass a real
// effect.
const char* effectName(EffectKind e)
{
    switch (e) {
    case EffectKind::Twirl: return "twirl";
    case EffectKind::Flip: return "flip";
    default: return "invert";
    }
}

// Accepts exactly three decimal numbers with single commas and no spaces. "192,192,192" passes;
// "1,2" stops at the missing second comma, "1,2,300" at the range check and "1,2,3x" at the final
// test for leftover text.
std::optional<BackgroundColor> parseColour(const std::string& text)
{
    int parts[3];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc() || parts[i] < 0 || parts[i] > 255)
            return std::nullopt;
        p = next;
        if (i < 2) {
            if (p == end || *p != ',')
                return std::nullopt;
            ++p;
        }
    }
    if (p != end)
        return std::nullopt;
    return BackgroundColor{std::uint8_t(parts[0]), std::uint8_t(parts[1]), std::uint8_t(parts[2])};
}

// The single source of frame names: Twirl with frame 2 gives "twirl-2.bmp". The check before
// writing and the writer both use it, so the paths checked are the paths written.
std::filesystem::path framePath(const std::filesystem::path& dir, EffectKind effect, int frameNumber)
{
    return dir / (std::string(effectName(effect)) + "-" + std::to_string(frameNumber) + ".bmp");
}

// Frames go straight to files: the generator's host, writing each finished buffer after a
// file header of its own.
class FrameFileWriter : public EffectFrameGenerator::Host {
public:
    // The source is held by reference and must outlive the writer.
    FrameFileWriter(std::filesystem::path dir, const SourceImage& source) : dir_(std::move(dir)), source_(source) {}

    void remakeImageBitmap() override {}
    FrameTable::Handle makeFrameBitmap(EffectKind effect, int frameNumber, const FrameBuffer& buffer) override
    {
        // The block already holds the bitmap header and colour table ahead of the pixels, so only
        // the file header has to be added.
        write(effect, frameNumber, buffer.block());
        return nullptr; // the table keeps the still image; nothing here draws
    }
    void yieldProcessor() override {}
    void framesCompleted() override {}

    // A frame the saver shows as the still image: the source itself.
    void write(EffectKind effect, int frameNumber, std::span<const std::uint8_t> block)
    {
        const auto path = framePath(dir_, effect, frameNumber);
        // Recorded before the file is opened, so a frame that fails counts as seen: the later
        // fill-in pass does not try it again with the still image, and the failure is reported
        // once.
        written_.insert({effect, frameNumber});
        constexpr std::size_t FileHeaderSize = platform::BmpFormat::FileHeaderSize;
        // The two values are the whole file's size and the offset of the pixels. With a 14-byte
        // file header and a headerSize() of 1,064 (40 bytes plus 256 colours of 4 bytes), the
        // pixels start at 1,078.
        const auto header = platform::BmpFormat::fileHeader(
            std::uint32_t(FileHeaderSize + block.size()), std::uint32_t(FileHeaderSize + source_.headerSize()));
        auto file = platform::File::create(path.string());
        if (!file || !file->writeExactly(header.data(), header.size()) || !file->writeExactly(block.data(), block.size()))
            failed_.push_back(path.string());
    }

    bool wrote(EffectKind effect, int frameNumber) const { return written_.count({effect, frameNumber}) > 0; }
    const std::vector<std::string>& failed() const { return failed_; }

private:
    std::filesystem::path dir_;
    const SourceImage& source_;
    std::set<std::pair<EffectKind, int>> written_;
    std::vector<std::string> failed_;
};

}

// Returns nothing and fills `error` on a bad command line. Help and version return at once, before
// the operands are counted, so such a request may have empty paths and must not reach run().
std::optional<FramePreview::Request> FramePreview::parse(const std::vector<std::string>& args, std::string& error)
{
    Request request;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A lone "-" and an empty argument count as operands, as does everything after "--".
        if (optionsEnded || args[i].size() < 2 || args[i][0] != '-') {
            positional.push_back(args[i]);
        } else if (args[i] == "--") {
            optionsEnded = true;
        } else if (args[i] == "--help" || args[i] == "-h") {
            request.showHelp = true;
            return request;
        } else if (args[i] == "--version") {
            request.showVersion = true;
            return request;
        } else if (args[i] == "--fit") {
            request.fit = true;
        } else if (args[i] == "--background") {
            if (i + 1 >= args.size()) {
                error = "--background needs a colour R,G,B";
                return std::nullopt;
            }
            // The next argument is consumed whatever it looks like, so "--background --help" is
            // refused as a bad colour rather than showing the help.
            const auto colour = parseColour(args[++i]);
            if (!colour) {
                error = "the background \"" + args[i] + "\" is not R,G,B with each part from 0 to 255";
                return std::nullopt;
            }
            request.background = *colour;
        } else {
            error = "unknown option '" + args[i] + "'";
            return std::nullopt;
        }
    }
    if (positional.size() != 2) {
        if (positional.empty())
            error = "missing the picture file and the output folder";
        else if (positional.size() == 1)
            error = "missing the output folder after '" + positional[0] + "'";
        else
            error = "too many operands: '" + positional[2] + "'";
        return std::nullopt;
    }
    request.imagePath = positional[0];
    request.outputDir = positional[1];
    return request;
}

int FramePreview::run(const Request& request, std::ostream& out, std::ostream& err)
{
    auto palette = PaletteBuffer::allocate();
    if (!palette) {
        err << "vantrel-frames: out of memory\n";
        return BadInput;
    }
    auto chosen = ChosenPicture::open(request.imagePath);
    if (!chosen) {
        err << "vantrel-frames: " << request.imagePath << ": " << chosen.error().message << "\n";
        return BadInput;
    }
    // The offer is taken only when --fit was given and there is one; without --fit an oversized
    // picture goes on to the size check below.
    if (request.fit && chosen->offer() != ChosenPicture::Offer::None && !chosen->takeOffer()) {
        err << "vantrel-frames: " << request.imagePath << ": there is not enough memory to scale or convert the picture\n";
        return BadInput;
    }
    // The frames of the bitmap a saver made from this picture would carry.
    const auto bitmap = chosen->bitmapFor(request.background);
    // A bitmap made in memory is loaded from its bytes; when there is none, the file itself is
    // loaded. Both ways fill the palette used for the background further down.
    LoadOutcome outcome = bitmap ? ImageLoader::fromFileBytes(*bitmap, *palette) : ImageLoader::LoadImage(request.imagePath, 0, *palette);
    if (!outcome.image) {
        err << "vantrel-frames: " << request.imagePath << ": " << describe(outcome.problem) << "\n";
        return BadInput;
    }
    SourceImage& source = *outcome.image;
    // The limit is on the product, not on either side: 400 x 300 is 120,000 and is refused.
    if (source.isTooLarge()) {
        err << "vantrel-frames: " << request.imagePath << ": the bitmap is too large: height multiplied by width ("
            << source.imageWidth() << " x " << source.imageHeight() << ") can not exceed 100,000 (--fit scales it down)\n";
        return BadInput;
    }
    auto stillImage = source.makeBitmap();
    if (!stillImage) {
        err << "vantrel-frames: " << request.imagePath << ": " << describe(ImageProblem::CannotDraw) << "\n";
        return BadInput;
    }
    source.applyCompressedMarker();

    // Only the folder itself is made: a mistyped parent is an error, not a tree of new folders.
    // Every failure to make or look at it (a name too long, no permission, a loop of links) is
    // the user's to read, not an abort.
    std::error_code made;
    std::filesystem::create_directory(request.outputDir, made);
    std::error_code looked;
    // What counts is whether a folder is there now, since create_directory reports no error for
    // one that already exists.
    if (!std::filesystem::is_directory(request.outputDir, looked)) {
        // The error from making the folder is preferred, as it names the cause; the later look may
        // only find nothing there.
        const std::error_code& why = made ? made : looked;
        err << "vantrel-frames: " << request.outputDir << ": cannot make the folder"
            << (why ? ": " + why.message() : std::string()) << "\n";
        return CannotWrite;
    }

    // A frame file that is the picture itself (a link to it), or no regular file (a FIFO would
    // hold the write for ever), is refused before any frame is written.
    for (EffectKind e : AllEffects) {
        // Three effects with frames 2 to 9 make 24 paths, and a single refusal stops the run while
        // the folder's files are still untouched.
        for (int k = EffectFrameGenerator::FirstComputedFrame; k <= EffectFrameGenerator::LastComputedFrame; ++k) {
            const std::string path = framePath(request.outputDir, e, k).string();
            const auto check = platform::OutputCheck::of(path, {request.imagePath});
            if (check.allowed())
                continue;
            err << "vantrel-frames: " << path << ": "
                << (check.problem == platform::OutputCheck::Problem::IsAnInput ? "it is the picture itself"
                                                                                : "it is " + check.kind + ", not a regular file")
                << "; no frames written\n";
            return BadInput;
        }
    }

    // The background as the saver's first tick makes it.
    const BackgroundColor c = request.background;
    // The colour bytes go in blue, green, red order, so a request of 10,20,30 is stored as
    // 30,20,10. The index stays 0 when the picture has no palette.
    FrameBackground background{0, {c.blue, c.green, c.red}};
    if (const auto imagePalette = palette->createPalette(); imagePalette && imagePalette->size() > 0)
        background.index = imagePalette->nearestIndex(platform::rgb(c.red, c.green, c.blue));

    FrameTable table;
    // The still image is frame 1, which is not among the computed frames; the table takes it over,
    // so stillImage must not be used after this.
    table.setFrame(FrameTable::rowOf(EffectKind::Twirl), 1, table.adopt(std::move(*stillImage)));
    FrameFileWriter writer(request.outputDir, source);
    // The generator works with the source, the table and the writer declared above, which
    // therefore outlive it.
    EffectFrameGenerator generator(source, table, EffectSet::all(), writer);
    generator.setBackground(background);
    generator.StartEffect(EffectKind::Twirl);
    // Nothing else has to run between chunks here, so they are computed back to back until no
    // effect is in progress.
    while (generator.effectInProgress() != EffectKind::None)
        generator.ComputeFrameChunk();

    // Only the first matching note is printed. It explains frames that may look wrong and leaves
    // the exit status alone.
    if (!generator.usesBuffers())
        out << request.imagePath << ": " << source.bitCount() << "-bit pixels are not turned; every frame shows the still image\n";
    else if (source.isMarkedCompressed())
        out << request.imagePath << ": the saver never plays these frames: it shows a compressed image still\n";
    else if (source.isBlackAndWhite())
        out << request.imagePath << ": a black-and-white image: every frame shows colour-table entry 0\n";
    // This pass must follow the generator, or the still image would be written for frames that are
    // yet to be computed.
    for (EffectKind e : AllEffects) {
        for (int k = EffectFrameGenerator::FirstComputedFrame; k <= EffectFrameGenerator::LastComputedFrame; ++k) {
            if (!writer.wrote(e, k))
                writer.write(e, k, source.block());
        }
    }
    for (const auto& path : writer.failed())
        err << "vantrel-frames: " << path << ": cannot write the frame\n";
    // One failed frame does not stop the others; it only changes the status at the end.
    if (!writer.failed().empty())
        return CannotWrite;
    // The 24 is written out by hand: three effects times eight frames. It has to change with
    // AllEffects or the range of computed frames.
    out << "wrote 24 frames to " << request.outputDir << "\n";
    return 0;
}

// The frame numbers, the default colour and the exit statuses are repeated here as text, so a
// change to any of them in the code needs one here too.
const char* FramePreview::helpText()
{
    return "Usage: vantrel-frames [OPTION]... PICTURE OUTDIR\n"
           "Write every effect frame the saver computes for PICTURE (a Windows bitmap, or a PNG,\n"
           "JPEG, GIF or WebP picture made into one as vantrel-make does) into the folder OUTDIR:\n"
           "twirl-2.bmp ... twirl-9.bmp, flip-2.bmp ... flip-9.bmp, invert-2.bmp ... invert-9.bmp.\n"
           "OUTDIR is made if it does not exist; its parent folder must. A frame file that is\n"
           "PICTURE itself (also through a link) or no regular file is refused, and no frame\n"
           "is written.\n"
           "\n"
           "  --background R,G,B  the saver's background colour, which the frames show around\n"
           "                      the turned picture (default 192,192,192, light grey)\n"
           "  --fit               scale or convert the picture as vantrel-make --fit does\n"
           "  -h, --help          show this help and exit\n"
           "  --version           show the version and exit\n"
           "\n"
           "Exit status: 0 when every frame was written, 1 when one could not be written,\n"
           "2 for a bad command line, a picture that cannot be read or a frame file refused.\n";
}

// Usage errors go to `err`, while requested help and version text go to `out` with status 0, so
// they can be piped.
int FramePreview::main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto request = parse(args, error);
    if (!request) {
        err << UsageErrorText("vantrel-frames", error);
        return ExitUsage;
    }
    if (request->showHelp) {
        out << helpText();
        return 0;
    }
    if (request->showVersion) {
        out << VersionText("vantrel-frames");
        return 0;
    }
    return run(*request, out, err);
}

}
