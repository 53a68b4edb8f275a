#include "platform/imaging/PictureReader.h"

#include "platform/imaging/PictureFraming.h"
#include "platform/imaging/qt/SmoothScale.h"
#include "platform/system/File.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

namespace platform {

namespace {

Error refused(std::string problem) { return Error::withMessage(std::move(problem)); }

std::string sizeText(QSize size) { return std::to_string(size.width()) + " x " + std::to_string(size.height()); }

// The whole file, when it is an ordinary file of a size worth reading.
Result<QByteArray> readWhole(File& file)
{
    const auto size = file.size();
    if (!size)
        return size.error();
    if (*size > std::uint64_t(PictureReader::MaxFileBytes))
        return refused("the file is too large: more than " + std::to_string(PictureReader::MaxFileBytes >> 20) + " MB");
    QByteArray bytes(qsizetype(*size), Qt::Uninitialized);
    const auto read = file.read(bytes.data(), std::size_t(bytes.size()));
    if (!read)
        return read.error();
    if (*read != std::size_t(bytes.size()))
        return refused("the file changed while it was read");
    return bytes;
}

std::string whyUnread(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        return "it is not a picture this program can read (PNG, JPEG, GIF, WebP or a Windows bitmap)";
    // Files cut short are found before decoding, from their framing.
    case QImageReader::InvalidDataError: return "it is damaged: its picture data cannot be decoded";
    case QImageReader::DeviceError:
    case QImageReader::FileNotFoundError: return "the file cannot be read";
    default: return "it cannot be read as a picture (" + reader.errorString().toStdString() + ")";
    }
}

Picture indexedFrom(const QImage& image)
{
    const QList<QRgb> table = image.colorTable();
    std::vector<Picture::Argb> palette(table.begin(), table.end());
    std::vector<std::uint8_t> indices(std::size_t(image.width()) * std::size_t(image.height()));
    std::uint8_t highest = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        std::uint8_t* to = indices.data() + std::size_t(y) * std::size_t(image.width());
        for (int x = 0; x < image.width(); ++x) {
            to[x] = row[x];
            highest = std::max(highest, row[x]);
        }
    }
    // An index past the table shows black, as it would in a bitmap.
    if (palette.size() <= highest)
        palette.resize(std::size_t(highest) + 1, 0xFF000000u);
    return Picture::indexed(image.width(), image.height(), std::move(palette), std::move(indices));
}

Picture greyFrom(const QImage& image)
{
    std::vector<Picture::Argb> palette(256);
    for (std::uint32_t level = 0; level < 256; ++level)
        palette[level] = 0xFF000000u | level << 16 | level << 8 | level;
    std::vector<std::uint8_t> indices(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(indices.data() + std::size_t(y) * std::size_t(image.width()), image.constScanLine(y), std::size_t(image.width()));
    return Picture::indexed(image.width(), image.height(), std::move(palette), std::move(indices));
}

// The picture a decoded image holds, at its own size.
Picture pictureFrom(QImage image, const QByteArray& format)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return indexedFrom(image.convertToFormat(QImage::Format_Indexed8));
    case QImage::Format_Indexed8: return indexedFrom(image);
    case QImage::Format_Grayscale8: return greyFrom(image);
    case QImage::Format_Grayscale16: return greyFrom(image.convertToFormat(QImage::Format_Grayscale8));
    default: break;
    }
    Picture picture = directPicture(std::move(image));
    return format == "gif" ? picture.withPaletteIfFew() : picture;
}

bool hasColourTable(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8
        || format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
}

}

Result<PictureReader::Decoded> PictureReader::read(const std::string& path) { return read(path, {}); }

Result<PictureReader::Decoded> PictureReader::read(const std::string& path, const Fitting& fit)
{
    auto file = File::openRegular(path);
    if (!file)
        return file.error();
    std::optional<PictureFraming::Canvas> canvas;
    {
        // The framing is walked in a copy of the whole file, let go before the decoder reads the
        // same open file: a photo's bytes and its pixels are never held at once.
        const auto bytes = readWhole(*file);
        if (!bytes)
            return bytes.error();
        const std::span<const std::uint8_t> whole(reinterpret_cast<const std::uint8_t*>(bytes->constData()), std::size_t(bytes->size()));
        if (std::string fault = PictureFraming::faultIn(whole); !fault.empty())
            return refused(fault);
        // A GIF is decoded to its canvas; the reader's size is that of its first frame.
        canvas = PictureFraming::gifCanvas(whole);
    }
    QFile device;
    if (!file->seek(0) || !device.open(file->descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return refused("the file cannot be read");
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    // The toolkit's own guard, in megabytes, for readers that cannot tell their size first.
    QImageReader::setAllocationLimit(int(MaxPixels * 4 >> 20));
    const QSize claimed = canvas ? QSize(canvas->width, canvas->height) : reader.size();
    if (claimed.isValid() && std::int64_t(claimed.width()) * claimed.height() > MaxPixels)
        return refused("it is too large: the picture is " + sizeText(claimed) + " pixels, more than the "
                       + std::to_string(MaxPixels >> 20) + " megapixels a picture may have");
    const QByteArray format = reader.format();

    // The size claimed is the stored one; a camera's quarter turn swaps it as shown.
    const bool turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
    auto shownAs = [&](QSize stored) { return turned ? stored.transposed() : stored; };
    // The size to resize to (none: 0 x 0), when `fit` asks for another than the picture's own.
    auto fitted = [&](QSize shown) {
        const Extent own{shown.width(), shown.height()};
        const Extent asked = fit ? fit(own) : own;
        return asked == own || asked.width <= 0 || asked.height <= 0 ? Extent{} : asked;
    };
    Extent wanted = claimed.isValid() ? fitted(shownAs(claimed)) : Extent{};
    auto resized = [&] { return wanted.width > 0; };
    // JPEG's decoder scales while it decodes, by eighths, to the smallest size still at least
    // the one asked for, and finishes with the smooth filter.
    const bool decodedScaled = resized() && format == "jpeg";
    QSize expected = claimed;
    if (decodedScaled) {
        expected = shownAs(QSize(wanted.width, wanted.height));
        reader.setScaledSize(expected);
    }

    const QImage::Format decodedFormat = reader.imageFormat();
    QImage image = reader.read();
    if (image.isNull())
        return refused(whyUnread(reader));
    // With its framing whole, a picture that decodes to another size than it claims is damaged.
    if (expected.isValid() && image.size() != expected && image.size() != expected.transposed())
        return refused("it is damaged: it claims " + sizeText(claimed) + " pixels and decodes to " + sizeText(image.size()));

    const QSize own = decodedScaled ? shownAs(claimed) : image.size();
    const Extent size{own.width(), own.height()};
    // A reader that could not tell its size first is fitted once it is decoded.
    if (!claimed.isValid())
        wanted = fitted(own);
    if (decodedScaled)
        return Decoded{directPicture(std::move(image)), size, hasColourTable(decodedFormat)};
    std::optional<Picture> picture;
    bool indexed = false;
    if (!resized() || hasColourTable(image.format()) || format == "gif") {
        // Pictures with a colour table stay indices, a byte a pixel, until they are resized.
        Picture whole = pictureFrom(std::move(image), format);
        indexed = whole.isIndexed();
        picture = resized() ? whole.scaled(wanted.width, wanted.height) : std::move(whole);
    } else {
        image.convertTo(QImage::Format_ARGB32);
        picture = smoothlyScaled(std::move(image), wanted.width, wanted.height);
    }
    if (!picture)
        return refused("there is not enough memory to resize it");
    return Decoded{std::move(*picture), size, indexed};
}

}
