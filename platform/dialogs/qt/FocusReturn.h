#pragma once

// Private to the platform layer: only platform/ includes this header.

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace platform {

// Without a window manager nobody gives the keyboard focus back to the window that had it when
// a box over it goes. One taken as a box opens gives it back as the box ends: to the active
// window, or where none is known yet (a box that follows another at once) to the box's owner.
// With a window manager the request only confirms what the manager does anyway.
class FocusReturn {
public:
    explicit FocusReturn(QWidget* owner)
        : window_(QApplication::activeWindow() ? QApplication::activeWindow() : owner ? owner->window() : nullptr)
    {
    }
    ~FocusReturn()
    {
        if (window_ && window_->isVisible())
            window_->activateWindow();
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> window_;
};

}
