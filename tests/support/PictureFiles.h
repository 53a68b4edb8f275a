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

// A PNG whose header claims 30000 x 30000 pixels, with a few bytes of data after it.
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
