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
// tiles in use; memory `filled` at once gets all its pages in one go.
enum class Pages { AsDrawn, Filled };
void* sharedMemory(std::size_t bytes, int& fd, Pages pages = Pages::AsDrawn)
{
    fd = memfd_create("vantrel-surface", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | (pages == Pages::Filled ? MAP_POPULATE : 0), fd, 0);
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

// The forms' memory: a memory file each, attached to the server, detached when the last holder
// lets go (while the connection lasts).
struct SurfacePresenter::Forms {
    struct Form {
        const Pixel* first;
        Size size;
        std::uint32_t segment;
    };
    xcb_connection_t* connection = nullptr; // null once the presenter is gone
    std::vector<Form> forms;

    // A form of `size`, attached; null when the server did not take it or the presenter is gone.
    static std::shared_ptr<Pixel> make(const std::shared_ptr<Forms>& forms, Size size);

    const Form* holding(const Pixel* p) const
    {
        for (const Form& form : forms) {
            if (p >= form.first && p < form.first + std::size_t(form.size.width) * std::size_t(form.size.height))
                return &form;
        }
        return nullptr;
    }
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
    if (forms_) {
        // The forms may outlive the presenter too; the server lets go of them with the connection.
        if (!xcb_connection_has_error(connection_)) {
            for (const Forms::Form& form : forms_->forms)
                xcb_shm_detach(connection_, form.segment);
        }
        forms_->connection = nullptr;
        forms_->forms.clear();
    }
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
    FormCache::FormMemory forms;
    if (memory) {
        if (!forms_) {
            forms_ = std::make_shared<Forms>();
            forms_->connection = connection_;
        }
        forms = [forms = forms_](Size formSize) { return Forms::make(forms, formSize); };
    }
    // A fresh memory file reads as zeros, which is black.
    return Bitmap::sparse(size.width, size.height, pixelOf(0, 0, 0), std::move(memory), std::move(forms));
}

std::shared_ptr<Pixel> SurfacePresenter::Forms::make(const std::shared_ptr<Forms>& forms, Size size)
{
    const std::size_t pixels = std::size_t(size.width) * std::size_t(size.height);
    if (!forms->connection || pixels == 0 || size.width > 0xFFFF || size.height > 0xFFFF)
        return nullptr;
    int fd = -1;
    auto* memory = static_cast<Pixel*>(sharedMemory(pixels * sizeof(Pixel), fd, Pages::Filled)); // written whole next
    if (!memory)
        return nullptr;
    const std::uint32_t segment = xcb_generate_id(forms->connection);
    if (!attach(forms->connection, segment, fd)) {
        munmap(memory, pixels * sizeof(Pixel));
        return nullptr;
    }
    forms->forms.push_back({memory, size, segment});
    return std::shared_ptr<Pixel>(memory, [forms, pixels, segment](Pixel* p) {
        munmap(p, pixels * sizeof(Pixel));
        if (!forms->connection)
            return;
        xcb_shm_detach(forms->connection, segment);
        std::erase_if(forms->forms, [segment](const Form& form) { return form.segment == segment; });
    });
}

void SurfacePresenter::takeFillsIntoRim()
{
    // A picture moved a little leaves only the base about it, which its form has around it:
    // the server then gets one put, as for the bare picture, and no fills to do. The window
    // shows the same base there either way, so what it is known to show stays as it is.
    if (fills_.empty() || puts_.size() != 1 || puts_.front().rim == 0)
        return;
    SharedPut& put = puts_.front();
    const Rect reach = put.area.inflated(put.rim);
    Rect whole = put.area;
    for (const Rect& f : fills_) {
        if (f.intersected(reach) != f)
            return;
        whole = whole.united(f);
    }
    put.growTo(whole);
    fills_.clear();
}

std::optional<SurfacePresenter::SharedPut> SurfacePresenter::sharedPutOf(const TileGrid::Part& part) const
{
    if (pool_ && pool_->holds(part.pixels)) {
        const std::size_t slot = pool_->slotOf(part.pixels);
        const std::size_t at = std::size_t(part.pixels - (pool_->memory + slot * TileGrid::TilePixels));
        return SharedPut{part.area, pool_->segment, std::uint32_t(slot * TileBytes), TileGrid::TileWidth,
            TileGrid::TileHeight, std::uint16_t(at % TileGrid::TileWidth), std::uint16_t(at / TileGrid::TileWidth)};
    }
    if (const Forms::Form* form = forms_ ? forms_->holding(part.pixels) : nullptr) {
        const auto at = std::size_t(part.pixels - form->first);
        const auto width = std::size_t(form->size.width);
        return SharedPut{part.area, form->segment, 0, std::uint16_t(form->size.width),
            std::uint16_t(form->size.height), std::uint16_t(at % width), std::uint16_t(at / width), part.rim};
    }
    return std::nullopt;
}

void SurfacePresenter::shown(const Rect& area)
{
    if (clear_.empty() || area.isEmpty())
        return;
    const int cellWidth = TileGrid::TileWidth, cellHeight = TileGrid::TileHeight;
    for (int row = area.top / cellHeight; row <= (area.bottom - 1) / cellHeight; ++row) {
        for (int column = area.left / cellWidth; column <= (area.right - 1) / cellWidth; ++column) {
            const std::size_t cell = std::size_t(row) * std::size_t(columns_) + std::size_t(column);
            if (column < columns_ && cell < clear_.size())
                clear_[cell] = false;
        }
    }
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
    fills_.clear();
    puts_.clear();
    if (!pictureAlone(surface, area) && !visitParts(surface, area))
        takeFillsIntoRim();
    if (!fills_.empty())
        fill(fills_, surface.tiles()->base()); // only a sparse surface has parts of the base
    // The surface may be drawn into again once the server has read the tiles' memory; a form is
    // never drawn into, so puts from forms alone need no word of their reading.
    const bool fromTiles =
        pool_ && std::any_of(puts_.begin(), puts_.end(), [this](const SharedPut& put) { return put.segment == pool_->segment; });
    for (std::size_t i = 0; i < puts_.size(); ++i) {
        const SharedPut& put = puts_[i];
        // Only the last put asks for word of its reading: the server reads them in order.
        const bool last = fromTiles && i + 1 == puts_.size();
        xcb_shm_put_image(connection_, window_, gc_, put.width, put.height, put.x, put.y, std::uint16_t(put.area.width()),
            std::uint16_t(put.area.height()), std::int16_t(put.area.left), std::int16_t(put.area.top), depth_,
            XCB_IMAGE_FORMAT_Z_PIXMAP, last, put.segment, put.offset);
        if (last)
            ++unread_;
    }
    xcb_flush(connection_);
}

bool SurfacePresenter::pictureAlone(const Bitmap& surface, const Rect& area)
{
    // A moving sprite's steady frame: a picture from its form on a surface with no tile, the
    // rim reaching over the rest of the area. One put shows it all; the cells need no walk.
    const TileGrid* grid = surface.tiles();
    if (converting_ || !grid || grid->tileCount() != 0)
        return false;
    const std::optional<TileGrid::Part> picture = grid->borrowedPart(area);
    const std::optional<SharedPut> put = picture ? sharedPutOf(*picture) : std::nullopt;
    if (!put || put->rim == 0 || area.intersected(put->area.inflated(put->rim)) != area)
        return false;
    shown(area);
    puts_.push_back(*put);
    puts_.back().growTo(area);
    return true;
}

bool SurfacePresenter::visitParts(const Bitmap& surface, const Rect& area)
{
    const int cellWidth = TileGrid::TileWidth, cellHeight = TileGrid::TileHeight;
    // What the visit needs, behind one reference: the visit stays small enough for the function
    // wrapper to hold without allocating, frame after frame.
    struct {
        const Bitmap& surface;
        bool grid;
        bool putAlready = false; // a put went out during the visit
    } at{surface, surface.isSparse()};
    surface.forEachPart(area, [this, &at](const TileGrid::Part& part) {
        const Bitmap& surface = at.surface;
        const bool grid = at.grid;
        if (!part.pixels) {
            // A part of the base lies in one cell.
            const std::size_t cell = grid
                ? std::size_t(part.area.top / cellHeight) * std::size_t(columns_) + std::size_t(part.area.left / cellWidth)
                : 0;
            const bool known = grid && cell < clear_.size();
            const Pixel base = surface.tiles()->base();
            // What the window already shows needs no fill.
            if (known && clear_[cell] && clearColour_ == base)
                return;
            fills_.push_back(part.area);
            if (known) {
                const Rect whole = Rect{part.area.left / cellWidth * cellWidth, part.area.top / cellHeight * cellHeight, 0, 0};
                clear_[cell] = clearColour_ == base && part.area.left == whole.left && part.area.top == whole.top &&
                    (part.area.right - whole.left == cellWidth || part.area.right == surface.width()) &&
                    (part.area.bottom - whole.top == cellHeight || part.area.bottom == surface.height());
            }
            return;
        }
        if (grid)
            shown(part.area);
        if (converting_) {
            converting_->put(gc_, part.pixels, part.stride, part.area);
            at.putAlready = true;
        } else if (const auto put = sharedPutOf(part)) {
            puts_.push_back(*put);
        } else {
            plainPut(part.pixels, part.stride, part.area);
            at.putAlready = true;
        }
    });
    return at.putAlready;
}

void SurfacePresenter::fill(const std::vector<Rect>& rects, Pixel colour)
{
    const std::uint32_t value = converting_ ? converting_->valueOf(colour) : depth_ == 32 ? colour : colour & 0xFFFFFFu;
    if (foreground_ != value) {
        xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &value);
        foreground_ = value;
    }
    boxes_.clear();
    for (const Rect& r : rects)
        boxes_.push_back({std::int16_t(r.left), std::int16_t(r.top), std::uint16_t(r.width()), std::uint16_t(r.height())});
    xcb_poly_fill_rectangle(connection_, window_, gc_, std::uint32_t(boxes_.size()), boxes_.data());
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
