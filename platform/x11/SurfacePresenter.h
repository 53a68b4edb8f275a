#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Geometry.h"
#include "platform/x11/ConvertingPut.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>


namespace platform {

// Shows a window's surface in an X window. The surface is sparse (see Bitmap::sparse): where
// it holds no tile, the window gets a fill of the base colour, done by the server; a tile's
// part goes through shared memory where the server maps this program's memory (the tiles live
// in one memory file it can read), else in plain puts. Where the server maps it, a picture the
// surface shows as it is (borrowed, see TileGrid::borrow) comes from a memory file of its own,
// made once, and goes in one put. Fills and puts go out without waiting;
// the surface may be drawn into again once the server has read them (see settle). A window of
// fewer bits (8, 15, 16) gets converted pixels through a ConvertingPut.
class SurfacePresenter {
public:
    // Whether the server behind `connection` can map memory of this program (shared memory
    // 1.2, memory files); the event number of a put's completion when it can.
    static std::optional<std::uint8_t> sharedMemoryOn(xcb_connection_t* connection);

    // `completionEvent` from sharedMemoryOn, or none for plain puts only.
    SurfacePresenter(xcb_connection_t* connection, std::optional<std::uint8_t> completionEvent);
    ~SurfacePresenter();
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;

    // The window to present in, its depth, and the conversion for a depth other than 24 or 32.
    void bind(std::uint32_t window, std::uint8_t depth, ConvertingPut* converting);
    // A surface of `size` whose tiles the server can read; starts black, as a new window's
    // memory would.
    Bitmap makeSurface(Size size);
    // The window shows `colour` everywhere now (it was just mapped with that background): the
    // base's fills can be left out until something else is put there.
    void windowCleared(std::optional<Pixel> colour);
    void present(const Bitmap& surface, const Rect& area);
    // Puts all of a plain (not sparse) bitmap with its corner at `at` in the window: a picture
    // drawn over the surface, which the next present of that area puts back.
    void putPixels(const Bitmap& pixels, Point at);
    // Counts a put's completion (or a refused request); true when the event was one of those.
    bool taken(const xcb_generic_event_t* event);
    // Whether a put may still be being read.
    bool reading() const { return unread_ > 0; }
    // Waits until the server has read every put; `other` takes every other event meanwhile.
    template <typename F> void settle(F other);
    void connectionBroke() { unread_ = 0; }

private:
    struct Pool;
    struct Forms;
    // A put through shared memory: `area` of the window from (x, y) of an image of
    // width x height pixels at `offset` in `segment`.
    struct SharedPut {
        Rect area;
        std::uint32_t segment;
        std::uint32_t offset;
        std::uint16_t width, height, x, y;
        int rim = 0; // of the base around `area` in the image (TileGrid::Part::rim)
        // Puts `to` instead, which lies within the rim.
        void growTo(const Rect& to)
        {
            x = std::uint16_t(x - (area.left - to.left));
            y = std::uint16_t(y - (area.top - to.top));
            area = to;
        }
    };
    // Collects the puts and fills of `area` for the steady frame of a moving sprite; false,
    // collecting nothing, for any other.
    bool pictureAlone(const Bitmap& surface, const Rect& area);
    // Collects the puts and fills of `area` part by part; true when some went out already.
    bool visitParts(const Bitmap& surface, const Rect& area);
    // Where the only put is of a picture with a rim of the base and every fill lies in the rim,
    // the put grows over the fills, which go.
    void takeFillsIntoRim();
    std::optional<SharedPut> sharedPutOf(const TileGrid::Part& part) const;
    // The cells of `area` show something else than the base now.
    void shown(const Rect& area);
    void fill(const std::vector<Rect>& rects, Pixel colour);
    void plainPut(const Pixel* first, std::size_t stride, const Rect& area);
    xcb_generic_event_t* nextEvent();

    xcb_connection_t* connection_;
    std::optional<std::uint8_t> completionEvent_;
    std::uint32_t window_ = 0;
    std::uint32_t gc_ = 0;
    std::uint8_t depth_ = 0;
    ConvertingPut* converting_ = nullptr;
    std::optional<std::uint32_t> foreground_;
    std::uint32_t largestPutBytes_ = 0;
    std::shared_ptr<Pool> pool_;
    std::shared_ptr<Forms> forms_;
    std::vector<Rect> fills_;      // kept between presents, so that a frame allocates nothing
    std::vector<SharedPut> puts_;
    std::vector<xcb_rectangle_t> boxes_;
    // The cells of the surface's grid the window shows in `clearColour_` as it is.
    std::optional<Pixel> clearColour_;
    std::vector<bool> clear_;
    int columns_ = 0;
    std::vector<Pixel> rows_; // only for plain puts of a part narrower than its rows
    unsigned unread_ = 0;
};

template <typename F> void SurfacePresenter::settle(F other)
{
    // The answers are already in by the next tick; waiting happens only when the server lags.
    while (unread_ > 0) {
        xcb_generic_event_t* event = nextEvent();
        if (!event) {
            unread_ = 0; // the connection broke: nothing reads the memory any more
            break;
        }
        if (!taken(event))
            other(event);
        std::free(event);
    }
}

}
