#include "platform/x11/SurfacePresenter.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

template <typename T> using Reply = std::unique_ptr<T, void (*)(void*)>;

constexpr std::size_t TileBytes = TileGrid::TilePixels * sizeof(Pixel);

// Memory the server can map: a memory file, shared and unlinked from the start. Its pages
// come as tiles are first drawn, so a file sized for every tile of the screen costs only the
// tiles in use.
void* sharedMemory(std::size_t bytes, int& fd)
{
    fd = memfd_create("vantrel-surface", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        fd = -1;
        return nullptr;
    }
    return memory;
}

// Attaches the memory file to the server; xcb takes the descriptor. True when the server took it.
bool attach(xcb_connection_t* connection, std::uint32_t segment, int fd)
{
    Reply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1)), std::free);
    return !error;
}

}

// The tiles' memory: slots of one tile each in a memory file the server has attached. A tile
// given back frees its slot; the lowest free slot is taken first, so the pages in use stay few.
struct SurfacePresenter::Pool {
    Pixel* memory = nullptr;
    std::size_t slots = 0;
    std::uint32_t segment = 0;
    std::vector<bool> used;

    ~Pool()
    {
        if (memory)
            munmap(memory, slots * TileBytes);
    }
    std::size_t slotOf(const Pixel* p) const { return std::size_t(p - memory) / TileGrid::TilePixels; }
    bool holds(const Pixel* p) const { return p >= memory && p < memory + slots * TileGrid::TilePixels; }
};

std::optional<std::uint8_t> SurfacePresenter::sharedMemoryOn(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* shm =
        xcb_connection_has_error(connection) ? nullptr : xcb_get_extension_data(connection, &xcb_shm_id);
    if (!shm || !shm->present)
        return std::nullopt;
    // Memory files need version 1.2; a server elsewhere on the network cannot map them at all.
    Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr), std::free);
    if (!version || (version->major_version == 1 && version->minor_version < 2))
        return std::nullopt;
    int fd = -1;
    void* probe = sharedMemory(4096, fd);
    if (!probe)
        return std::nullopt;
    const std::uint32_t segment = xcb_generate_id(connection);
    const bool attached = attach(connection, segment, fd);
    if (attached)
        xcb_shm_detach(connection, segment);
    munmap(probe, 4096);
    if (!attached)
        return std::nullopt;
    return std::uint8_t(shm->first_event + XCB_SHM_COMPLETION);
}

SurfacePresenter::SurfacePresenter(xcb_connection_t* connection, std::optional<std::uint8_t> completionEvent)
    : connection_(connection), completionEvent_(completionEvent)
{
    // Requests beyond the server's limit would be refused: one put stays well inside it.
    largestPutBytes_ = std::min<std::uint32_t>(xcb_get_maximum_request_length(connection), 1u << 20) * 4 - 64;
}

SurfacePresenter::~SurfacePresenter()
{
    // The tiles may outlive the presenter (the surface goes after its native); their memory goes
    // with the last of them, the server's hold on it now.
    if (pool_ && pool_->segment && !xcb_connection_has_error(connection_))
        xcb_shm_detach(connection_, pool_->segment);
    if (gc_ && !xcb_connection_has_error(connection_))
        xcb_free_gc(connection_, gc_);
}

void SurfacePresenter::bind(std::uint32_t window, std::uint8_t depth, ConvertingPut* converting)
{
    if (gc_)
        xcb_free_gc(connection_, gc_);
    window_ = window;
    depth_ = depth;
    converting_ = converting;
    foreground_.reset();
    std::fill(clear_.begin(), clear_.end(), false);
    gc_ = xcb_generate_id(connection_);
    // No exposure events for puts: the window's own exposures say what shows again.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

Bitmap SurfacePresenter::makeSurface(Size size)
{
    if (size.width <= 0 || size.height <= 0)
        return {};
    columns_ = (size.width + TileGrid::TileWidth - 1) / TileGrid::TileWidth;
    const int rows = (size.height + TileGrid::TileHeight - 1) / TileGrid::TileHeight;
    clear_.assign(std::size_t(columns_) * std::size_t(rows), false);
    TileGrid::TileMemory memory;
    if (completionEvent_ && !converting_) {
        auto pool = std::make_shared<Pool>();
        pool->slots = std::size_t(columns_) * std::size_t(rows);
        int fd = -1;
        pool->memory = static_cast<Pixel*>(sharedMemory(pool->slots * TileBytes, fd));
        if (pool->memory) {
            pool->used.assign(pool->slots, false);
            if (pool_ && pool_->segment)
                xcb_shm_detach(connection_, pool_->segment);
            pool->segment = xcb_generate_id(connection_);
            xcb_shm_attach_fd(connection_, pool->segment, fd, 1);
            pool_ = pool;
            memory = [pool]() -> std::shared_ptr<Pixel> {
                const auto free = std::find(pool->used.begin(), pool->used.end(), false);
                if (free == pool->used.end())
                    return nullptr;
                *free = true;
                const std::size_t slot = std::size_t(free - pool->used.begin());
                return std::shared_ptr<Pixel>(
                    pool->memory + slot * TileGrid::TilePixels, [pool, slot](Pixel*) { pool->used[slot] = false; });
            };
        }
    }
    // A fresh memory file reads as zeros, which is black.
    return Bitmap::sparse(size.width, size.height, pixelOf(0, 0, 0), std::move(memory));
}

void SurfacePresenter::windowCleared(std::optional<Pixel> colour)
{
    clearColour_ = colour;
    std::fill(clear_.begin(), clear_.end(), colour.has_value());
}

void SurfacePresenter::present(const Bitmap& surface, const Rect& dirty)
{
    if (!window_)
        return;
    const Rect area = dirty.intersected(surface.rect());
    std::vector<Rect> fills;
    Pixel base = 0;
    struct SharedPut {
        Rect area;
        std::size_t slot;
        int x, y; // in the tile
    };
    std::vector<SharedPut> shared;
    const int cellWidth = TileGrid::TileWidth, cellHeight = TileGrid::TileHeight;
    surface.forEachPart(area, [&](const TileGrid::Part& part) {
        const bool grid = surface.isSparse();
        const std::size_t cell = grid
            ? std::size_t(part.area.top / cellHeight) * std::size_t(columns_) + std::size_t(part.area.left / cellWidth)
            : 0;
        const bool known = grid && cell < clear_.size();
        if (!part.pixels) {
            base = surface.tiles()->base();
            // What the window already shows needs no fill.
            if (known && clear_[cell] && clearColour_ == base)
                return;
            fills.push_back(part.area);
            if (known) {
                const Rect whole = Rect{part.area.left / cellWidth * cellWidth, part.area.top / cellHeight * cellHeight, 0, 0};
                clear_[cell] = clearColour_ == base && part.area.left == whole.left && part.area.top == whole.top &&
                    (part.area.right - whole.left == cellWidth || part.area.right == surface.width()) &&
                    (part.area.bottom - whole.top == cellHeight || part.area.bottom == surface.height());
            }
            return;
        }
        if (known)
            clear_[cell] = false;
        if (converting_) {
            converting_->put(gc_, part.pixels, part.stride, part.area);
        } else if (pool_ && pool_->holds(part.pixels)) {
            const std::size_t slot = pool_->slotOf(part.pixels);
            const std::size_t at = std::size_t(part.pixels - (pool_->memory + slot * TileGrid::TilePixels));
            shared.push_back({part.area, slot, int(at % TileGrid::TileWidth), int(at / TileGrid::TileWidth)});
        } else {
            plainPut(part.pixels, part.stride, part.area);
        }
    });
    if (!fills.empty())
        fill(fills, base);
    for (std::size_t i = 0; i < shared.size(); ++i) {
        const SharedPut& put = shared[i];
        // Only the last put asks for word of its reading: the server reads them in order.
        const bool last = i + 1 == shared.size();
        xcb_shm_put_image(connection_, window_, gc_, TileGrid::TileWidth, TileGrid::TileHeight, std::uint16_t(put.x),
            std::uint16_t(put.y), std::uint16_t(put.area.width()), std::uint16_t(put.area.height()),
            std::int16_t(put.area.left), std::int16_t(put.area.top), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, last,
            pool_->segment, std::uint32_t(put.slot * TileBytes));
        if (last)
            ++unread_;
    }
    xcb_flush(connection_);
}

void SurfacePresenter::fill(const std::vector<Rect>& rects, Pixel colour)
{
    const std::uint32_t value = converting_ ? converting_->valueOf(colour) : depth_ == 32 ? colour : colour & 0xFFFFFFu;
    if (foreground_ != value) {
        xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &value);
        foreground_ = value;
    }
    std::vector<xcb_rectangle_t> boxes;
    for (const Rect& r : rects)
        boxes.push_back({std::int16_t(r.left), std::int16_t(r.top), std::uint16_t(r.width()), std::uint16_t(r.height())});
    xcb_poly_fill_rectangle(connection_, window_, gc_, std::uint32_t(boxes.size()), boxes.data());
}

void SurfacePresenter::putPixels(const Bitmap& pixels, Point at)
{
    if (!window_ || pixels.isNull() || pixels.isSparse())
        return;
    const Rect area{at.x, at.y, at.x + pixels.width(), at.y + pixels.height()};
    if (converting_)
        converting_->put(gc_, pixels.row(0), std::size_t(pixels.width()), area);
    else
        plainPut(pixels.row(0), std::size_t(pixels.width()), area);
    // What the window showed there is covered now.
    if (clearColour_)
        std::fill(clear_.begin(), clear_.end(), false);
    xcb_flush(connection_);
}

void SurfacePresenter::plainPut(const Pixel* first, std::size_t stride, const Rect& area)
{
    // A 24- or 32-bit X image holds 32-bit pixels in the surface's own byte order.
    const int width = area.width();
    const int rowsPerPut = std::max(1, int(largestPutBytes_ / (std::uint32_t(width) * sizeof(Pixel))));
    for (int top = area.top; top < area.bottom; top += rowsPerPut) {
        const int rows = std::min(rowsPerPut, area.bottom - top);
        const Pixel* from = first + std::size_t(top - area.top) * stride;
        const Pixel* data = from;
        if (stride != std::size_t(width)) {
            rows_.resize(std::size_t(width) * std::size_t(rows));
            for (int r = 0; r < rows; ++r)
                std::memcpy(&rows_[std::size_t(r) * std::size_t(width)], from + std::size_t(r) * stride,
                    std::size_t(width) * sizeof(Pixel));
            data = rows_.data();
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(width), std::uint16_t(rows),
            std::int16_t(area.left), std::int16_t(top), 0, depth_,
            std::uint32_t(width) * std::uint32_t(rows) * sizeof(Pixel), reinterpret_cast<const std::uint8_t*>(data));
    }
}

bool SurfacePresenter::taken(const xcb_generic_event_t* event)
{
    const auto type = std::uint8_t(event->response_type & 0x7F);
    // A put the server refused answers with an error instead.
    if (unread_ > 0 && ((completionEvent_ && type == *completionEvent_) || type == 0)) {
        --unread_;
        return type != 0;
    }
    return false;
}

xcb_generic_event_t* SurfacePresenter::nextEvent()
{
    xcb_generic_event_t* event = xcb_poll_for_event(connection_);
    return event ? event : xcb_wait_for_event(connection_);
}

}
