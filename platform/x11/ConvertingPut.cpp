/*
 * Draws 32-bit pixels into a window of another pixel format, by converting them row by row and
 * sending the result as plain image requests. The constructor reads the window's visual, depth and
 * image format into a layout; if that fails, problem_ is set, valueOf gives 0 and put sends
 * nothing. The converter is built from the layout at the first valueOf or put, and for an indexed
 * window that is also when colours are allocated. takeDefaultColormap has to run before
 * construction, because the constructor notes which colormap the window has.
 */
#include "platform/x11/ConvertingPut.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

// xcb hands out replies made with malloc, so the caller frees them; a null reply needs no free.
template <typename T> using Reply = std::unique_ptr<T, void (*)(void*)>;

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// The colours an 8-bit display keeps for every program: the system's own drawings use them.
constexpr Rgb StockColours[] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255},
    {255, 255, 255}};

// The top byte is dropped: 0x00C08040 gives red 192, green 128, blue 64.
Rgb rgbOf(Pixel pixel) { return {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel)}; }

const char* className(std::uint8_t visualClass)
{
    switch (visualClass) {
    case XCB_VISUAL_CLASS_STATIC_GRAY: return "StaticGray";
    case XCB_VISUAL_CLASS_GRAY_SCALE: return "GrayScale";
    case XCB_VISUAL_CLASS_STATIC_COLOR: return "StaticColor";
    case XCB_VISUAL_CLASS_PSEUDO_COLOR: return "PseudoColor";
    case XCB_VISUAL_CLASS_TRUE_COLOR: return "TrueColor";
    default: return "DirectColor";
    }
}

}

void ConvertingPut::takeDefaultColormap(xcb_connection_t* connection, std::uint32_t window)
{
    // The toolkit gives its windows colormaps of their own, and only a window manager installs
    // those: with none, the screen would show this window's cells through another map.
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), std::free);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // A colormap belongs to one visual, and the default one to the root's: the server would refuse
    // it for a window of another visual, which therefore keeps its own.
    if (!attributes || !screen || attributes->visual != screen->root_visual ||
        attributes->colormap == screen->default_colormap)
        return;
    const std::uint32_t colormap = screen->default_colormap;
    // Waiting for the check means the change is done before a later request reads the window's
    // attributes. An error is freed and otherwise ignored.
    std::free(xcb_request_check(connection,
        xcb_change_window_attributes_checked(connection, window, XCB_CW_COLORMAP, &colormap)));
}

ConvertingPut::ConvertingPut(xcb_connection_t* connection, std::uint32_t window)
    : connection_(connection), window_(window)
{
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), std::free);
    if (!attributes) {
        problem_ = "the window to draw in has gone";
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_visualtype_t* visual = nullptr;
    // The visual itself does not tell its depth: that comes from the depth entry it is listed
    // under, so the search goes through screens, then depths, then visuals. Finding it ends all
    // three loops.
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem && !visual; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem && !visual;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == attributes->visual) {
                    visual = visuals.data;
                    layout_.depth = depths.data->depth;
                    if (attributes->colormap == XCB_COLORMAP_NONE)
                        colormap_ = screens.data->default_colormap;
                    break;
                }
            }
        }
    }
    if (!visual) {
        problem_ = "the window's visual is not one the X server lists";
        return;
    }
    if (attributes->colormap != XCB_COLORMAP_NONE)
        colormap_ = attributes->colormap;
    colormapEntries_ = visual->colormap_entries;
    // Depth and storage size differ (depth 15 is usually stored in 16 bits), so the size and row
    // padding come from the server's format list. The size stays 0 if the list lacks this depth.
    layout_.bitsPerPixel = 0;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == layout_.depth) {
            layout_.bitsPerPixel = formats.data->bits_per_pixel;
            layout_.scanlinePad = formats.data->scanline_pad;
        }
    }
    layout_.mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    switch (visual->_class) {
    case XCB_VISUAL_CLASS_TRUE_COLOR:
        layout_.redMask = visual->red_mask;
        layout_.greenMask = visual->green_mask;
        layout_.blueMask = visual->blue_mask;
        break;
    case XCB_VISUAL_CLASS_STATIC_GRAY:
    case XCB_VISUAL_CLASS_GRAY_SCALE:
    case XCB_VISUAL_CLASS_STATIC_COLOR:
    case XCB_VISUAL_CLASS_PSEUDO_COLOR:
        layout_.indexed = true;
        layout_.cells.push_back({}); // a stand-in until the colours are allocated
        break;
    default:
        break; // a colormap per channel: no layout this layer writes
    }
    if (!PixelConverter::supports(layout_)) {
        problem_ = "cannot draw on a display of depth " + std::to_string(layout_.depth) + " (" +
            className(visual->_class) + ", " + std::to_string(layout_.bitsPerPixel) + " bits a pixel)";
        return;
    }
    layout_.cells.clear();
    // Requests beyond the server's limit would be refused: one put stays well inside it.
    largestPutBytes_ = std::min<std::uint32_t>(xcb_get_maximum_request_length(connection), 1u << 20) * 4 - 64;
}

void ConvertingPut::keepExact(Pixel pixel)
{
    // With the top byte forced, the same colour given with different top bytes is kept once, and a
    // repeat does not cost a new converter.
    pixel |= 0xFF000000u;
    if (std::find(exact_.begin(), exact_.end(), pixel) != exact_.end())
        return;
    exact_.push_back(pixel);
    if (layout_.indexed)
        converter_.reset(); // made again, with the new colour among its cells
}

// Fills layout_.cells with the colours an indexed window can show. The wanted list is built in
// order of importance, because both the cut to the map's size and a map that fills up lose colours
// from its end.
void ConvertingPut::allocateColours()
{
    std::vector<Rgb> wanted;
    const auto want = [&wanted](Rgb colour) {
        if (std::find(wanted.begin(), wanted.end(), colour) == wanted.end())
            wanted.push_back(colour);
    };
    for (Pixel pixel : exact_)
        want(rgbOf(pixel));
    for (Rgb colour : StockColours)
        want(colour);
    // A small map takes the first colours only: the exact ones and the stock ones come first.
    if (colormapEntries_ > 64)
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    want({std::uint8_t(r * 51), std::uint8_t(g * 51), std::uint8_t(b * 51)});
    // With one exact colour outside the stock and the cube, a 256-entry map is asked for 229: that
    // one, 20 stock colours and the 216 of the cube, less the 8 they share. A 16-entry map gets
    // the exact colour and the first 15 stock ones.
    if (int(wanted.size()) > colormapEntries_)
        wanted.resize(std::size_t(colormapEntries_));

    // Read-only cells, asked for all at once: a colour another program holds is shared with it.
    // The server gives them back when this program's connection goes.
    std::vector<xcb_alloc_color_cookie_t> cookies;
    // The server takes 16 bits a channel; times 257 spreads 0 to 255 over the whole range, so 128
    // becomes 32896 and 255 becomes 65535. All requests go out before a reply is read, which saves
    // a round trip for each colour.
    for (const Rgb& colour : wanted)
        cookies.push_back(xcb_alloc_color(connection_, colormap_, std::uint16_t(colour.red * 257),
            std::uint16_t(colour.green * 257), std::uint16_t(colour.blue * 257)));
    std::vector<ColourCell> cells;
    for (auto cookie : cookies) {
        const Reply<xcb_alloc_color_reply_t> cell(xcb_alloc_color_reply(connection_, cookie, nullptr), std::free);
        if (!cell)
            continue; // the map is full
        // The colour stored is the one the server reports, which can differ from the one asked for
        // where the display is coarser.
        const ColourCell got{cell->pixel, std::uint8_t(cell->red >> 8), std::uint8_t(cell->green >> 8),
            std::uint8_t(cell->blue >> 8)};
        // Close colours may be given the same cell, which is then listed once.
        const bool known = std::any_of(cells.begin(), cells.end(), [&](const ColourCell& c) { return c.pixel == got.pixel; });
        if (!known)
            cells.push_back(got);
    }
    if (cells.empty()) {
        // No room at all: the nearest of the colours the map already shows.
        std::vector<std::uint32_t> pixels(std::size_t(std::max(colormapEntries_, 1)));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = std::uint32_t(i);
        const Reply<xcb_query_colors_reply_t> colours(xcb_query_colors_reply(connection_,
            xcb_query_colors(connection_, colormap_, std::uint32_t(pixels.size()), pixels.data()), nullptr), std::free);
        if (colours) {
            const xcb_rgb_t* rgb = xcb_query_colors_colors(colours.get());
            for (int i = 0; i < xcb_query_colors_colors_length(colours.get()); ++i)
                cells.push_back({pixels[std::size_t(i)], std::uint8_t(rgb[i].red >> 8), std::uint8_t(rgb[i].green >> 8),
                    std::uint8_t(rgb[i].blue >> 8)});
        }
        // The converter gets at least one cell, even when the query fails too.
        if (cells.empty())
            cells.push_back({0, 0, 0, 0});
    }
    layout_.cells = std::move(cells);
}

// Builds the converter on first use and again after keepExact has dropped it. The reference
// returned is good until the next such drop.
const PixelConverter& ConvertingPut::converter()
{
    if (!converter_) {
        if (layout_.indexed)
            allocateColours();
        converter_.emplace(layout_);
    }
    return *converter_;
}

std::uint32_t ConvertingPut::valueOf(Pixel pixel) { return problem_.empty() ? converter().valueOf(pixel) : 0; }

// `first` is the pixel at the area's top left corner, and `stride` counts pixels, not bytes, from
// one row to the next.
void ConvertingPut::put(std::uint32_t gc, const Pixel* first, std::size_t stride, const Rect& area)
{
    if (!problem_.empty() || area.isEmpty())
        return;
    const PixelConverter& convert = converter();
    const int width = area.width();
    const std::size_t rowBytes = convert.rowBytes(width);
    // At the upper limit of 4194240 bytes, rows of 3840 bytes (1920 pixels of 16 bits) go 1092 to
    // a put, so 2160 rows take two puts. At least one row is sent each time, or the loop would not
    // advance.
    const int rowsPerPut = std::max(1, int(largestPutBytes_ / rowBytes));
    for (int top = area.top; top < area.bottom; top += rowsPerPut) {
        const int rows = std::min(rowsPerPut, area.bottom - top);
        // The buffer can be refilled for the next put, since xcb is done with the data when the
        // call returns.
        rows_.resize(rowBytes * std::size_t(rows));
        for (int r = 0; r < rows; ++r)
            convert.convertRow(first + std::size_t(top - area.top + r) * stride, width, &rows_[rowBytes * std::size_t(r)]);
        // The area's own left and the current top are the place in the window. No reply is
        // awaited, and the request may stay in xcb's buffer until the connection is flushed.
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc, std::uint16_t(width), std::uint16_t(rows),
            std::int16_t(area.left), std::int16_t(top), 0, std::uint8_t(layout_.depth), std::uint32_t(rows_.size()),
            rows_.data());
    }
}

}
