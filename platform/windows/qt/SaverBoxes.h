#pragma once

// Private to platform/.

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Geometry.h"
#include "platform/system/MonotonicClock.h"

#include <QImage>
#include <Qt>

#include <chrono>
#include <map>

class QWidget;

namespace platform {

class Window;
struct KeyInput;
struct PointerInput;

// The boxes shown over a saver screen the program holds itself (the password prompt): the
// toolkit never shows them, so the saver draws them into its own window and hands them the
// input that reaches it. A box's picture is grabbed anew once it may have changed: after input
// handed to it, and a few times a second meanwhile, so that its caret blinks.
class SaverBoxes {
public:
    // Where the boxes up lie now, on the desktop; empty when none is up.
    static Rect area();

    // Whether the pictures may have changed since they were grabbed.
    bool stale() const;
    // Forgets the pictures, which the next draw grabs anew.
    void refresh();
    void clear() { images_.clear(); }
    // Draws the part of `area` (on the desktop) the boxes cover into `into`, whose corner lies
    // at `origin` on the desktop.
    void drawInto(Bitmap& into, Point origin, const Rect& area);

    // Hands a key or the pointer to the topmost box, or where none is up, to the saver
    // screen's own window; true when a box took it (its picture has changed then).
    bool key(const KeyInput& key, Window& owner);
    bool pointer(const PointerInput& pointer, Window& owner);

private:
    std::map<const QWidget*, QImage> images_;
    bool stale_ = true;
    MonotonicClock::time_point nextRefresh_;
    Qt::MouseButtons buttons_;
};

}
