#include "image/ChosenPicture.h"

#include "platform/drawing/BmpFormat.h"

#include "image/BitmapCompleteness.h"
#include "image/FitSize.h"
#include "image/ImageLoader.h"
#include "image/PictureBitmap.h"
#include "platform/imaging/PictureReader.h"
#include "platform/system/File.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vantrel {

namespace {

platform::Error refused(std::string problem) { return platform::Error::withMessage(std::move(problem)); }

std::string sizeText(platform::Size size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

// What keeps the effects from turning a loaded bitmap, in the words of the question; empty
// when they turn it.
std::string formOf(const SourceImage& image)
{
    const std::string bits = std::to_string(image.bitCount()) + "-bit";
    if (image.compression() == 1 || image.compression() == 2)
        return "a compressed bitmap";
    if (image.compression() == 3)
        return "a " + bits + " bitmap with colour masks";
    if (!image.hasTurnableDepth())
        return image.bitCount() == 1 ? "a black-and-white bitmap" : "a " + bits + " bitmap";
    if (image.isBlackAndWhite())
        return "a bitmap marked as black-and-white (it names 2 colours)";
    if (image.isMarkedCompressed())
        return "a bitmap marked as compressed (it names 3 colours)";
    return {};
}

bool hasBitmapExtension(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension.size() == 4 && extension[0] == '.' && std::tolower(extension[1]) == 'b'
        && std::tolower(extension[2]) == 'm' && std::tolower(extension[3]) == 'p';
}

bool startsLikeABitmap(const std::string& path)
{
    auto file = platform::File::openRegular(path);
    std::uint8_t magic[2] = {};
    return file && file->readExactly(magic, 2) && platform::BmpFormat::hasSignature(magic);
}

}

platform::Result<ChosenPicture> ChosenPicture::open(const std::string& path)
{
    // A bitmap file is taken as before, whatever is wrong with it, the saver's notice says;
    // only one cut short is refused, as the saver would show its missing part blank.
    if (hasBitmapExtension(path))
        return openBitmap(ChosenPicture(path));
    if (const auto file = platform::File::openRegular(path); !file)
        return file.error();
    ChosenPicture chosen(path);
    return startsLikeABitmap(path) ? openBitmap(std::move(chosen)) : openPicture(std::move(chosen));
}

platform::Result<ChosenPicture> ChosenPicture::openBitmap(ChosenPicture chosen)
{
    auto palette = PaletteBuffer::allocate();
    if (!palette)
        return chosen;
    LoadOutcome loaded = ImageLoader::LoadImage(chosen.path_, 0, *palette);
    if (loaded.problem == ImageProblem::TooShort || loaded.problem == ImageProblem::TruncatedHeader)
        return refused(std::string(describe(loaded.problem)));
    // A bitmap the loader refuses otherwise is still carried as it is: the saver says what is wrong.
    if (!loaded.image)
        return chosen;
    if (std::string missing = BitmapCompleteness::missingPartOf(chosen.path_); !missing.empty())
        return refused(std::move(missing));
    SourceImage& image = *loaded.image;
    image.applyCompressedMarker();
    chosen.size_ = {image.imageWidth(), image.imageHeight()};
    chosen.convertedBits_ = image.bitCount() <= 8 ? 8 : 24;
    chosen.form_ = formOf(image);
    if (image.isTooLarge())
        chosen.offer_ = Offer::ScaleDown;
    else if (!chosen.form_.empty())
        chosen.offer_ = Offer::Convert;
    return chosen;
}

platform::Result<ChosenPicture> ChosenPicture::openPicture(ChosenPicture chosen)
{
    // A picture too large for the effects is read at the size it would be fitted to: that is
    // what taking the offer uses, and all a photo of many megapixels costs. Its own size is
    // read again only if the offer is refused.
    auto read = platform::PictureReader::read(chosen.path_, [](platform::PictureReader::Extent own) {
        const platform::Size fitted = FitSize({own.width, own.height}, SourceImage::MaxPixels);
        return platform::PictureReader::Extent{fitted.width, fitted.height};
    });
    if (!read)
        return read.error();
    chosen.size_ = {read->size.width, read->size.height};
    if (chosen.size_.width > ImageLoader::MaxDimension || chosen.size_.height > ImageLoader::MaxDimension)
        return refused("it is too large: the picture is " + sizeText(chosen.size_) + " pixels, and a bitmap cannot be wider or higher than "
                       + std::to_string(ImageLoader::MaxDimension));
    chosen.convertedBits_ = read->indexed ? 8 : 24;
    if (std::int64_t(chosen.size_.width) * chosen.size_.height > SourceImage::MaxPixels) {
        chosen.offer_ = Offer::ScaleDown;
        // Blending makes new colours; a picture that had a colour table keeps one if they fit.
        chosen.fitted_ = read->indexed ? read->picture.withPaletteIfFew() : std::move(read->picture);
    } else {
        chosen.picture_ = std::move(read->picture);
    }
    return chosen;
}

platform::Size ChosenPicture::fittedSize() const { return FitSize(size_, SourceImage::MaxPixels); }

std::optional<platform::Picture> ChosenPicture::decodedBitmap() const
{
    auto palette = PaletteBuffer::allocate();
    if (!palette)
        return std::nullopt;
    LoadOutcome loaded = ImageLoader::LoadImage(path_, 0, *palette);
    if (!loaded.image)
        return std::nullopt;
    // Drawn as the saver draws it, so the colours are the ones the saver would show.
    const auto drawn = loaded.image->makeBitmap();
    if (!drawn)
        return std::nullopt;
    std::vector<platform::Picture::Argb> pixels(std::size_t(drawn->width()) * std::size_t(drawn->height()));
    std::copy(drawn->data(), drawn->data() + pixels.size(), pixels.begin());
    auto picture = platform::Picture::direct(drawn->width(), drawn->height(), std::move(pixels));
    return loaded.image->bitCount() <= 8 ? picture.withPaletteIfFew() : picture;
}

bool ChosenPicture::takeOffer()
{
    if (offer_ == Offer::None || offerTaken_)
        return offer_ != Offer::None;
    if (fitted_) {
        picture_ = std::move(fitted_);
        fitted_.reset();
        offerTaken_ = true;
        return true;
    }
    std::optional<platform::Picture> source = picture_ ? picture_ : decodedBitmap();
    if (!source)
        return false;
    if (offer_ == Offer::ScaleDown) {
        const platform::Size fitted = fittedSize();
        const bool indexed = source->isIndexed();
        source = source->scaled(fitted.width, fitted.height);
        if (!source)
            return false;
        // Blending makes new colours; a picture that had a colour table keeps one if they fit.
        if (indexed)
            source = source->withPaletteIfFew();
    }
    picture_ = std::move(source);
    offerTaken_ = true;
    return true;
}

std::optional<std::vector<std::uint8_t>> ChosenPicture::bitmapFor(BackgroundColor background) const
{
    if (picture_)
        return PictureBitmap::fileFor(*picture_, background);
    if (!fitted_)
        return std::nullopt; // a bitmap file, carried as it is
    // A large picture kept at its own size, read whole only now.
    const auto read = platform::PictureReader::read(path_);
    if (!read)
        return std::vector<std::uint8_t>{};
    return PictureBitmap::fileFor(read->picture, background);
}

}
