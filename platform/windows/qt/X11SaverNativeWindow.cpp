#include "platform/windows/qt/X11SaverNativeWindow.h"

#include "platform/input/ScreenInput.h"
#include "platform/windows/Window.h"
#include "platform/x11/SaverScreen.h"

#include <QWidget>

namespace platform {

std::unique_ptr<NativeWindow> X11SaverNativeWindow::make(Window& owner)
{
    x11::SaverScreen* screen = x11::SaverScreen::active();
    if (!screen)
        return nullptr;
    return std::unique_ptr<NativeWindow>(new X11SaverNativeWindow(owner, *screen));
}

X11SaverNativeWindow::X11SaverNativeWindow(Window& owner, x11::SaverScreen& screen) : NativeWindow(owner), screen_(screen)
{
    auto widget = std::make_unique<SurfaceWidget>(owner);
    // The toolkit's window is only the owner's stand-in: the saver's own connection shows it.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    adopt(std::move(widget));
}

X11SaverNativeWindow::~X11SaverNativeWindow()
{
    if (visible_)
        setVisible(false);
}

std::string X11SaverNativeWindow::problem() const { return screen_.problem(); }

bool X11SaverNativeWindow::realize(Qt::WindowFlags standard, bool invisibleCursor)
{
    // A screen whose pixels the saver cannot write is said at once, before anything shows.
    return screen_.problem().empty() && NativeWindow::realize(standard, invisibleCursor);
}

bool X11SaverNativeWindow::isActive() const { return visible_ && screen_.hasKeyboard(); }

Bitmap X11SaverNativeWindow::makeSurface(Size size) { return screen_.makeSurface(size); }

void X11SaverNativeWindow::setGeometry(const Rect& rect)
{
    NativeWindow::setGeometry(rect);
    screen_.setArea(rect);
}

void X11SaverNativeWindow::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    if (!visible) {
        screen_.onKey = nullptr;
        screen_.onPointer = nullptr;
        screen_.onExposed = nullptr;
        screen_.onDesktopChanged = nullptr;
        screen_.uncover();
        shownBoxes_ = {};
        boxes_.clear();
        return;
    }
    screen_.onKey = [this](const KeyInput& key) {
        if (boxes_.key(key, owner()))
            present({});
    };
    screen_.onPointer = [this](const PointerInput& pointer) {
        if (boxes_.pointer(pointer, owner()))
            present({});
    };
    screen_.onExposed = [this](const Rect& area) { owner().markDirty(area); };
    screen_.onDesktopChanged = [this] { owner().post(WM_DISPLAYCHANGE); };
    // The window shows the first paint's colour the moment it is mapped; the picture follows.
    screen_.cover(backdrop_.value_or(0), title_);
}

void X11SaverNativeWindow::present(const Rect& dirty)
{
    if (!visible_)
        return;
    const Rect boxes = SaverBoxes::area();
    // Asked only while boxes show: the saver's own frames need no look at the boxes' clock.
    const bool boxesChanged = !boxes.isEmpty() && (boxes_.stale() || boxes != shownBoxes_);
    Rect area = dirty;
    // Where a box was, the saver's own picture shows again.
    if (boxes != shownBoxes_)
        area = area.united(shownBoxes_);
    // A box's user must see where to click; over the saver alone the pointer stays hidden.
    screen_.showPointer(!boxes.isEmpty());
    shownBoxes_ = boxes;
    area.forEachPartOutside(boxes, [&](const Rect& part) { screen_.present(owner().surface(), part); });
    if (!boxes.isEmpty() && (boxesChanged || !area.intersected(boxes).isEmpty())) {
        if (boxesChanged)
            boxes_.refresh();
        // The saver's picture under the boxes, and the boxes over it, in one put.
        Bitmap picture(boxes.width(), boxes.height());
        picture.copyFrom(owner().surface(), boxes, {0, 0});
        boxes_.drawInto(picture, {boxes.left, boxes.top}, boxes);
        screen_.putPixels(picture, {boxes.left, boxes.top});
    }
}

void X11SaverNativeWindow::settle()
{
    // A box's caret blinks, and what the saver's code sets in it changes, between its input.
    if (visible_ && (!SaverBoxes::area().isEmpty() || !shownBoxes_.isEmpty()) && boxes_.stale())
        present({});
    screen_.settle();
    if (visible_)
        screen_.keep();
}

}
