#pragma once

// Picture files for the picture tests, made once per run: PNG, JPEG, GIF and WebP written by
// ImageMagick, a few made byte by byte (a camera's rotation, a damaged or huge header), and
// bitmaps of the forms the effects do and do not turn.

#include "image/ImageLoader.h"
#include "platform/drawing/Bitmap.h"
#include "support/TestSupport.h"
#include "unit/test_image_bmp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace picturetest {

using testsupport::Bytes;

// Runs a program with its arguments, no shell between; true when it ends with 0.
inline bool runProgram(const std::vector<std::string>& arguments)
{
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline void putBig32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(value >> shift));
}

// A PNG whose header claims 30000 x 30000 pixels, with a few bytes of data after it: whole in
// its framing, so only its size is wrong.
inline Bytes hugePng()
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes chunk{'I', 'H', 'D', 'R'};
    putBig32(chunk, 30000);
    putBig32(chunk, 30000);
    chunk.insert(chunk.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB
    putBig32(png, std::uint32_t(chunk.size() - 4));
    png.insert(png.end(), chunk.begin(), chunk.end());
    putBig32(png, crc32(chunk.data(), chunk.size()));
    Bytes data{'I', 'D', 'A', 'T', 0x78, 0x9C, 0x01, 0x02};
    putBig32(png, std::uint32_t(data.size() - 4));
    png.insert(png.end(), data.begin(), data.end());
    putBig32(png, crc32(data.data(), data.size()));
    const Bytes end{'I', 'E', 'N', 'D'};
    putBig32(png, 0);
    png.insert(png.end(), end.begin(), end.end());
    putBig32(png, crc32(end.data(), end.size()));
    return png;
}

// The JPEG with an Exif block that says the camera was turned: shown turned 90 degrees clockwise.
inline Bytes withOrientation(Bytes jpeg, std::uint16_t orientation)
{
    const Bytes exif{0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
        0x12, 0x01, 3, 0, 1, 0, 0, 0, std::uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0};
    // After the JFIF block, where cameras put theirs.
    std::size_t at = 2;
    if (jpeg[2] == 0xFF && jpeg[3] == 0xE0)
        at = 4 + std::size_t(jpeg[4] << 8 | jpeg[5]);
    jpeg.insert(jpeg.begin() + std::ptrdiff_t(at), exif.begin(), exif.end());
    return jpeg;
}

// A JPEG cut after its headers, then bytes that are no picture data.
inline Bytes withGarbageAfterHeader(Bytes jpeg)
{
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            jpeg.resize(i + 2 + std::size_t(jpeg[i + 2] << 8 | jpeg[i + 3]));
            break;
        }
    }
    std::uint32_t noise = 12345;
    for (int i = 0; i < 600; ++i) {
        noise = noise * 1103515245u + 12345u;
        jpeg.push_back(std::uint8_t(noise >> 16));
    }
    return jpeg;
}

// An 8-bit bitmap in RLE8: each row one run per colour index.
inline Bytes rle8Bitmap(int width, int height)
{
    Bytes runs;
    for (int y = 0; y < height; ++y) {
        runs.insert(runs.end(), {std::uint8_t(width / 2), std::uint8_t(y), std::uint8_t(width - width / 2), std::uint8_t(y + 100)});
        runs.insert(runs.end(), {0, 0});
    }
    runs.insert(runs.end(), {0, 1});
    auto r = bmptest::recipe(width, height, 8);
    r.compression = 1;
    r.rawBits = runs;
    return bmptest::makeBmp(r);
}

inline void makePictures(const std::filesystem::path& dir)
{
    auto convert = [&](std::vector<std::string> arguments, const std::string& out) {
        arguments.insert(arguments.begin(), "convert");
        arguments.push_back(out.find(':') == std::string::npos ? (dir / out).string()
                                                               : out.substr(0, out.find(':') + 1) + (dir / out.substr(out.find(':') + 1)).string());
        ASSERT_TRUE(runProgram(arguments)) << out;
    };
    const std::vector<std::string> gradient{"-size", "64x48", "gradient:red-blue"};
    auto with = [](std::vector<std::string> a, std::initializer_list<std::string> more) {
        a.insert(a.end(), more);
        return a;
    };
    const std::vector<std::string> alpha = with(gradient, {"(", "-size", "64x48", "gradient:white-black", ")", "-alpha", "off",
        "-compose", "CopyOpacity", "-composite"});
    const std::vector<std::string> hole{"-alpha", "set", "-region", "16x16+40+10", "-alpha", "transparent", "+region"};

    convert(gradient, "PNG24:rgb24.png");
    convert(alpha, "PNG32:alpha.png");
    convert(with(gradient, {"-colors", "16"}), "PNG8:palette.png");
    auto paletteAlpha = with(gradient, {"-colors", "16"});
    paletteAlpha.insert(paletteAlpha.end(), hole.begin(), hole.end());
    convert(paletteAlpha, "PNG8:palette-alpha.png");
    convert({"-size", "64x48", "gradient:white-black", "-colorspace", "Gray", "-depth", "8"}, "grey.png");
    convert({"-size", "64x48", "gradient:white-black", "-colorspace", "Gray", "-depth", "16"}, "grey16.png");
    convert(with(gradient, {"-quality", "90"}), "baseline.jpg");
    convert(with(gradient, {"-quality", "90", "-interlace", "JPEG"}), "progressive.jpg");
    testsupport::writeFile(dir / "rotated.jpg", withOrientation(testsupport::readFile(dir / "baseline.jpg"), 6));
    convert(with(gradient, {"-colors", "32"}), "picture.gif");
    auto transparentGif = with(gradient, {"-colors", "32"});
    transparentGif.insert(transparentGif.end(), hole.begin(), hole.end());
    convert(transparentGif, "transparent.gif");
    convert(with(gradient, {"-quality", "90"}), "picture.webp");
    convert(with(alpha, {"-define", "webp:lossless=true"}), "alpha.webp");

    // Alternate black and white columns: a smooth filter makes them grey.
    convert({"-size", "2x1", "xc:black", "-fill", "white", "-draw", "point 1,0"}, "stripe.png");
    convert({"-size", "4000x3000", ("tile:" + (dir / "stripe.png").string())}, "large.png");
    convert({"-size", "316x316", "xc:navy"}, "316.png");

    convert({"-seed", "7", "-size", "256x256", "plasma:fractal"}, "PNG24:plasma.png");
    const Bytes plasma = testsupport::readFile(dir / "plasma.png");
    testsupport::writeFile(dir / "truncated.png", Bytes(plasma.begin(), plasma.begin() + std::ptrdiff_t(plasma.size() * 6 / 10)));
    testsupport::writeFile(dir / "garbage.jpg", withGarbageAfterHeader(testsupport::readFile(dir / "baseline.jpg")));
    const std::string text = "These are notes, not a picture.\n";
    testsupport::writeFile(dir / "text.png", Bytes(text.begin(), text.end()));
    testsupport::writeFile(dir / "huge.png", hugePng());
    testsupport::writeFile(dir / "empty.jpg", {});

    auto ramp = [](int x, int y) { return std::uint32_t((x + y) % 200); };
    auto plain = bmptest::recipe(64, 48, 8);
    plain.colours = bmptest::defaultColours(8);
    plain.pixel = ramp;
    testsupport::writeFile(dir / "plain8.bmp", bmptest::makeBmp(plain));
    auto large = bmptest::recipe(400, 251, 8);
    large.pixel = ramp;
    testsupport::writeFile(dir / "large8.bmp", bmptest::makeBmp(large));
    auto deep16 = bmptest::recipe(40, 30, 16);
    deep16.pixel = [](int x, int y) { return std::uint32_t(x | y << 5 | (x + y) % 32 << 10); };
    testsupport::writeFile(dir / "deep16.bmp", bmptest::makeBmp(deep16));
    auto deep32 = bmptest::recipe(40, 30, 32);
    deep32.pixel = [](int x, int y) { return std::uint32_t(x * 6 << 16 | y * 8 << 8 | (x + y) * 3); };
    testsupport::writeFile(dir / "deep32.bmp", bmptest::makeBmp(deep32));
    auto mono = bmptest::recipe(40, 30, 1);
    mono.colours = {0x000000, 0xFFFFFF};
    mono.pixel = [](int x, int y) { return std::uint32_t((x / 4 + y / 4) % 2); };
    testsupport::writeFile(dir / "mono.bmp", bmptest::makeBmp(mono));
    testsupport::writeFile(dir / "rle8.bmp", rle8Bitmap(40, 30));
}

// The folder of pictures, made on first use and kept for the run.
inline const std::filesystem::path& pictures()
{
    static testsupport::TempDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        makePictures(dir.path());
    }
    return dir.path();
}

// A picture that must be refused, and words its refusal says.
struct BadPicture {
    std::string name; // a file name, with the extension of what the file is
    Bytes bytes;
    std::string says;
};

// A PNG of 1 x 1 pixel, 78 bytes, whose text chunk claims `length` bytes.
inline Bytes lyingPng(std::uint32_t length)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header{'I', 'H', 'D', 'R'};
    putBig32(header, 1);
    putBig32(header, 1);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    putBig32(png, std::uint32_t(header.size() - 4));
    png.insert(png.end(), header.begin(), header.end());
    putBig32(png, crc32(header.data(), header.size()));
    putBig32(png, length);
    const std::string text = "tEXtComment";
    png.insert(png.end(), text.begin(), text.end());
    png.resize(png.size() + 30, 0);
    return png;
}

// A GIF of one pixel on a canvas of `width` x `height`.
inline Bytes gifOnCanvas(std::uint16_t width, std::uint16_t height)
{
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
        std::uint8_t(height >> 8), 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
    return gif;
}

// Every picture the maker and the tools must refuse: files cut short at a third, at two thirds
// and before their last byte (bitmaps within their pixel data), a PNG whose chunk claims more
// than the file holds or any chunk may, GIF canvases too large for a picture or a bitmap, and
// the folder's own damaged, huge, empty and no-picture files.
inline std::vector<BadPicture> badPictures()
{
    std::vector<BadPicture> bad;
    const struct {
        const char* file;
        const char* says;
    } unusable[] = {
        {"truncated.png", "cut short"},
        {"garbage.jpg", "cut short"},
        {"text.png", "it is not a picture this program can read"},
        {"huge.png", "30000 x 30000 pixels"},
        {"empty.jpg", "it is not a picture this program can read"},
    };
    for (const auto& u : unusable)
        bad.push_back({u.file, testsupport::readFile(pictures() / u.file), u.says});
    const struct {
        const char* file;
        std::size_t dataStart; // where cutting begins to count
        std::size_t keptAtEnd; // the last cut keeps all but this many bytes
        const char* says;
        const char* saysAtEnd;
    } whole[] = {
        {"baseline.jpg", 0, 1, "it is cut short: the JPEG ends before its end marker (EOI)", nullptr},
        {"progressive.jpg", 0, 1, "it is cut short: the JPEG ends before its end marker (EOI)", nullptr},
        {"picture.gif", 0, 1, "it is cut short: the GIF ends before its trailer", nullptr},
        {"picture.webp", 0, 1, "it is cut short: the WebP claims", nullptr},
        {"plasma.png", 0, 1, "it is cut short: its IDAT chunk claims", "it is cut short: the PNG ends before its end chunk (IEND)"},
        {"plain8.bmp", 14 + 40 + 1024, 1, "the file is cut short: it ends inside its pixel data (the top ",
            "(the top 1 of its 48 pixel rows are cut off; the file holds 4149 of the 4150 bytes it needs)"},
        // Its last row whole but for its end-of-line and end-of-bitmap marks is whole enough.
        {"rle8.bmp", 14 + 40 + 1024, 7, "its compressed data stops before its end mark: the top ",
            "the top 1 of its 30 pixel rows are cut off"},
    };
    for (const auto& w : whole) {
        const Bytes file = testsupport::readFile(pictures() / w.file);
        const std::size_t data = file.size() - w.dataStart;
        const std::size_t cuts[] = {w.dataStart + data / 3, w.dataStart + data * 2 / 3, file.size() - w.keptAtEnd};
        for (const std::size_t cut : cuts) {
            const bool last = cut == cuts[2];
            bad.push_back({"cut-" + std::to_string(cut) + "-" + w.file, Bytes(file.begin(), file.begin() + std::ptrdiff_t(cut)),
                last && w.saysAtEnd ? w.saysAtEnd : w.says});
        }
    }
    bad.push_back({"lying-chunk.png", lyingPng(0x7FFFFFFF), "it is cut short: its tEXt chunk claims 2147483647 bytes, and only 37 follow"});
    bad.push_back({"impossible-chunk.png", lyingPng(0xFFFFFFF0), "it is damaged: its tEXt chunk claims 4294967280 bytes"});
    bad.push_back({"huge-canvas.gif", gifOnCanvas(65535, 65535), "it is too large: the picture is 65535 x 65535 pixels"});
    bad.push_back({"wide-canvas.gif", gifOnCanvas(65535, 1), "it is too large: the picture is 65535 x 1 pixels"});
    return bad;
}

// A bitmap file as the saver loads and draws it.
struct Decoded {
    std::optional<platform::Bitmap> pixels;
    int bits = 0;
    bool turnable = false; // the effects turn it
    vantrel::ImageProblem problem = vantrel::ImageProblem::None;
};

inline Decoded decode(const Bytes& file)
{
    Decoded decoded;
    auto palette = vantrel::PaletteBuffer::allocate();
    auto loaded = vantrel::ImageLoader::fromFileBytes(file, *palette);
    decoded.problem = loaded.problem;
    if (!loaded.image)
        return decoded;
    vantrel::SourceImage& image = *loaded.image;
    decoded.pixels = platform::Bitmap::fromDib(image.info(), image.bits());
    image.applyCompressedMarker();
    decoded.bits = image.bitCount();
    decoded.turnable = image.hasTurnableDepth() && !image.isBlackAndWhite() && !image.isMarkedCompressed() && !image.isTooLarge();
    return decoded;
}

}
