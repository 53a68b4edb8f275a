#include "platform/windows/qt/WaylandNativeWindow.h"

#include "platform/input/ScreenInput.h"
#include "platform/wayland/SaverScreen.h"
#include "platform/windows/Window.h"

#include <QWidget>

namespace platform {

std::unique_ptr<NativeWindow> WaylandNativeWindow::make(Window& owner)
{
    wayland::SaverScreen* screen = wayland::SaverScreen::active();
    if (!screen)
        return nullptr;
    return std::unique_ptr<NativeWindow>(new WaylandNativeWindow(owner, *screen));
}

WaylandNativeWindow::WaylandNativeWindow(Window& owner, wayland::SaverScreen& screen) : NativeWindow(owner), screen_(screen)
{
    auto widget = std::make_unique<SurfaceWidget>(owner);
    // The toolkit's window is only the owner's stand-in: the compositor shows the surfaces.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    adopt(std::move(widget));
}

WaylandNativeWindow::~WaylandNativeWindow()
{
    if (visible_)
        setVisible(false);
}

bool WaylandNativeWindow::realize(Qt::WindowFlags standard, bool invisibleCursor)
{
    return NativeWindow::realize(standard, invisibleCursor);
}

void WaylandNativeWindow::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    // The stand-in stays hidden: shown, even off screen, the toolkit would paint it all into a
    // buffer the size of the screen at every frame.
    if (!visible) {
        screen_.onKey = nullptr;
        screen_.onPointer = nullptr;
        screen_.onDesktopChanged = nullptr;
        screen_.showPointer(false);
        screen_.uncover();
        drawn_ = false;
        shownBoxes_ = {};
        boxes_.clear();
        return;
    }
    screen_.onKey = [this](const KeyInput& key) { this->key(key); };
    screen_.onPointer = [this](const PointerInput& pointer) { this->pointer(pointer); };
    screen_.onDesktopChanged = [this] { owner().post(WM_DISPLAYCHANGE); };
    screen_.cover(owner().style().holdsEveryInput);
    // The screen is covered at once in the first paint's colour; the picture follows.
    present(screen_.desktop());
}

Bitmap WaylandNativeWindow::makeSurface(Size size)
{
    // Black to start with, as a new window's memory would be.
    return Bitmap::sparse(size.width, size.height, pixelOf(0, 0, 0));
}

bool WaylandNativeWindow::isActive() const { return visible_ && screen_.hasKeyboard(); }

void WaylandNativeWindow::present(const Rect& dirty)
{
    if (!visible_)
        return;
    const Rect boxes = SaverBoxes::area();
    Rect area = dirty;
    // Where boxes are or were is drawn anew once they may have changed, so a box that went
    // leaves nothing; otherwise the saver's own draws show the boxes as last grabbed.
    if (boxes_.stale() || boxes != shownBoxes_) {
        area = area.united(boxes).united(shownBoxes_);
        boxes_.refresh();
    }
    // A box's user must see where to click; over the saver alone the pointer stays hidden.
    if (boxes.isEmpty() != shownBoxes_.isEmpty())
        screen_.showPointer(!boxes.isEmpty());
    shownBoxes_ = boxes;
    if (area.isEmpty())
        return;
    screen_.present(area, [this](Bitmap& into, Point origin, const Rect& part) { compose(into, origin, part); });
}

void WaylandNativeWindow::settle()
{
    // A box's caret blinks, and what the saver's code sets in it changes, between its input.
    if (visible_ && (!SaverBoxes::area().isEmpty() || !shownBoxes_.isEmpty()) && boxes_.stale())
        present({});
}

void WaylandNativeWindow::compose(Bitmap& into, Point origin, const Rect& area)
{
    const Bitmap& surface = owner().surface();
    if (!drawn_ && backdrop_)
        into.fill(area.translated(-origin.x, -origin.y), *backdrop_);
    if (!surface.isNull())
        into.copyFrom(surface, area, {area.left - origin.x, area.top - origin.y});
    drawn_ = true;
    boxes_.drawInto(into, origin, area);
}

void WaylandNativeWindow::key(const KeyInput& key)
{
    if (boxes_.key(key, owner()))
        present(SaverBoxes::area());
}

void WaylandNativeWindow::pointer(const PointerInput& input)
{
    if (boxes_.pointer(input, owner()))
        present(SaverBoxes::area());
}

}
