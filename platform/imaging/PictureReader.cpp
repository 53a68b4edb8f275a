#include "platform/imaging/PictureReader.h"

#include "platform/imaging/PictureFraming.h"
#include "platform/system/File.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <span>

namespace platform {

namespace {

Error refused(std::string problem) { return Error::withMessage(std::move(problem)); }

std::string sizeText(QSize size) { return std::to_string(size.width()) + " x " + std::to_string(size.height()); }

// The whole file, when it is an ordinary file of a size worth reading.
Result<QByteArray> readWhole(const std::string& path)
{
    auto file = TRY(File::openRegular(path));
    const std::uint64_t size = TRY(file.size());
    if (size > std::uint64_t(PictureReader::MaxFileBytes))
        return refused("the file is too large: more than " + std::to_string(PictureReader::MaxFileBytes >> 20) + " MB");
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (TRY(file.read(bytes.data(), std::size_t(bytes.size()))) != std::size_t(bytes.size()))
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

Picture directFrom(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<Picture::Argb> pixels(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + std::size_t(y) * std::size_t(image.width()), argb.constScanLine(y),
                    std::size_t(image.width()) * sizeof(Picture::Argb));
    return Picture::direct(image.width(), image.height(), std::move(pixels));
}

}

Result<Picture> PictureReader::read(const std::string& path)
{
    auto bytes = TRY(readWhole(path));
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    if (std::string fault = PictureFraming::faultIn(file); !fault.empty())
        return refused(fault);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The toolkit's own guard, in megabytes, for readers that cannot tell their size first.
    QImageReader::setAllocationLimit(int(MaxPixels * 4 >> 20));
    // A GIF is decoded to its canvas; the reader's size is that of its first frame.
    const auto canvas = PictureFraming::gifCanvas(file);
    const QSize claimed = canvas ? QSize(canvas->width, canvas->height) : reader.size();
    if (claimed.isValid() && std::int64_t(claimed.width()) * claimed.height() > MaxPixels)
        return refused("it is too large: the picture is " + sizeText(claimed) + " pixels, more than the "
                       + std::to_string(MaxPixels >> 20) + " megapixels a picture may have");
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull())
        return refused(whyUnread(reader));
    // With its framing whole, a picture that decodes to another size than it claims is damaged.
    if (claimed.isValid() && image.size() != claimed && image.size() != claimed.transposed())
        return refused("it is damaged: it claims " + sizeText(claimed) + " pixels and decodes to " + sizeText(image.size()));

    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return indexedFrom(image.convertToFormat(QImage::Format_Indexed8));
    case QImage::Format_Indexed8: return indexedFrom(image);
    case QImage::Format_Grayscale8: return greyFrom(image);
    case QImage::Format_Grayscale16: return greyFrom(image.convertToFormat(QImage::Format_Grayscale8));
    default: break;
    }
    Picture picture = directFrom(image);
    if (format == "gif")
        return picture.withPaletteIfFew();
    return picture;
}

}
