/*
 * Maps a font request to a Qt font with its measurements, then measures or paints Windows-1252
 * text with it. The four public calls all go through mapped, which makes the Qt application if
 * there is none and caches each result for the life of the process. Measuring and painting convert
 * the text the same way and use the same advance, so the width extent reports is the one draw
 * fills and clips to.
 */
#include "platform/drawing/qt/TextRenderer.h"

#include "platform/drawing/qt/QtApplication.h"
#include "platform/system/TextCodec.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <tuple>

namespace platform {

namespace {

std::string lowered(std::string_view text)
{
    std::string out(text);
    // tolower is undefined for negative values, which a byte above 127 would be where char is
    // signed; hence unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The installed family that stands for a Windows face, with a fallback Qt may use when it is missing.
QStringList familiesFor(const std::string& face)
{
    // Keys are lower case, so callers must pass a face that went through lowered.
    static const std::map<std::string, QStringList> known = {
        {"times new roman", {"Liberation Serif", "DejaVu Serif"}},
        {"tms rmn", {"Liberation Serif", "DejaVu Serif"}},
        {"courier", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"courier new", {"Liberation Mono", "DejaVu Sans Mono"}},
    };
    const auto found = known.find(face);
    // Everything else is a sans: the system font, MS Sans Serif, Arial, Helv and the unknown.
    return found != known.end() ? found->second : QStringList{"Liberation Sans", "DejaVu Sans"};
}

constexpr int ScreenDpi = 96; // the logical resolution Windows sizes fonts at

QFont baseFont(const std::string& face, bool bold)
{
    QFont font;
    font.setFamilies(familiesFor(face));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    font.setKerning(false); // TextOut places glyphs by their advances alone
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

struct Mapped {
    QFont font;
    FontMetrics metrics;
};

Mapped mapFont(const Font& request)
{
    QFont font = baseFont(lowered(request.face), request.bold);
    if (request.pixelHeight > 0) {
        // A line height: the largest size whose line fits, as the font mapper picks one.
        int size = request.pixelHeight;
        font.setPixelSize(size);
        while (size > 1 && QFontMetrics(font).height() > request.pixelHeight)
            font.setPixelSize(--size);
    } else if (request.pixelHeight < 0) {
        // A negative height sets the glyph size directly, with no search: -13 gives 13 pixels.
        font.setPixelSize(-request.pixelHeight);
    } else {
        const int points = request.pointSize > 0 ? request.pointSize : 10;
        // Adding 36, half of 72, rounds to nearest: 8 points give 804 / 72 = 11 pixels, 10 points
        // give 996 / 72 = 13.
        font.setPixelSize(std::max(1, (points * ScreenDpi + 36) / 72));
    }

    const QFontMetrics qm(font);
    FontMetrics metrics;
    const int alphabet = qm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // alphabet / 26 is twice the average, so adding 1 before halving rounds it: 338 / 26 = 13
    // gives 7.
    metrics.averageCharWidth = (alphabet / 26 + 1) / 2;
    metrics.height = qm.height();
    metrics.ascent = qm.ascent();
    return {font, metrics};
}

const Mapped& mapped(const Font& request)
{
    if (!QGuiApplication::instance())
        QtApplication::ensure();
    using Key = std::tuple<std::string, int, int, bool>;
    // Never destroyed: Qt fonts must not outlive the application at exit.
    static auto* cache = new std::map<Key, Mapped>;
    // The key holds every field mapFont reads; a further field used there must be added here, or
    // different requests would share a font.
    const Key key{lowered(request.face), request.pointSize, request.pixelHeight, request.bold};
    auto found = cache->find(key);
    if (found == cache->end())
        found = cache->emplace(key, mapFont(request)).first;
    // The reference stays good: map entries do not move on insertion, and nothing is erased.
    return found->second;
}

QString unicodeOf(std::string_view codes) { return QString::fromStdString(windows1252ToUtf8(codes)); }

}

QFont TextRenderer::qtFont(const Font& font) { return mapped(font).font; }

FontMetrics TextRenderer::metrics(const Font& font) { return mapped(font).metrics; }

Size TextRenderer::extent(const Font& font, std::string_view codes)
{
    const Mapped& m = mapped(font);
    return {QFontMetrics(m.font).horizontalAdvance(unicodeOf(codes)), m.metrics.height};
}

Rect TextRenderer::draw(Bitmap& target, Point at, std::string_view codes, const Font& font, Pixel color,
    std::optional<Pixel> background)
{
    const Mapped& m = mapped(font);
    const QString text = unicodeOf(codes);
    const int width = QFontMetrics(m.font).horizontalAdvance(text);
    // Clipped to the target; empty text or a cell wholly outside it ends here with nothing drawn.
    const Rect cell = Rect{at.x, at.y, at.x + width, at.y + m.metrics.height}.intersected(target.rect());
    if (cell.isEmpty())
        return {};
    // Filled before the sparse copy is taken, so the copy already carries the background.
    if (background)
        target.fill(cell, *background);

    // A sparse bitmap has no rows to paint on: the text is drawn on a copy of its cell.
    Bitmap cellCopy;
    Bitmap* canvas = &target;
    Point origin{0, 0};
    if (target.isSparse()) {
        cellCopy = Bitmap(cell.width(), cell.height());
        cellCopy.copyFrom(target, cell, {0, 0});
        canvas = &cellCopy;
        origin = {cell.left, cell.top};
    }
    {
        // The image wraps the canvas's own memory, so painting writes straight into it; the
        // enclosing block ends the painter before those pixels are copied back.
        QImage surface(reinterpret_cast<uchar*>(canvas->data()), canvas->width(), canvas->height(),
            qsizetype(canvas->width()) * qsizetype(sizeof(Pixel)), QImage::Format_RGB32);
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        // Glyphs can reach beyond their advance; the clip keeps them inside the returned area.
        painter.setClipRect(QRect(cell.left - origin.x, cell.top - origin.y, cell.width(), cell.height()));
        painter.setFont(m.font);
        painter.setPen(QColor::fromRgb(color));
        // drawText takes the baseline, hence the ascent. With at.x = -5 and cell.left = 0 the text
        // starts at -5, its left edge clipped.
        painter.drawText(QPoint(at.x - origin.x, at.y - origin.y + m.metrics.ascent), text);
    }
    if (canvas != &target)
        target.copyFrom(cellCopy, cellCopy.rect(), origin);
    return cell;
}

}
