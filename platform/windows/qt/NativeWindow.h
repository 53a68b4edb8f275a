#pragma once

// The Qt side of a Window. Private to the platform layer: only platform/ includes this header.

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Geometry.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace platform {

class Window;

// A top-level Qt widget that shows its Window's surface and turns Qt input into the Window's
// messages. Derived natives (dialogs) add child controls on top of the same behaviour.
class NativeWindow {
public:
    explicit NativeWindow(Window& owner);
    virtual ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    Window& owner() const { return owner_; }
    QWidget* widget() const { return widget_.get(); }

    // The Qt window flags to realize the owner with; `standard` follows its WindowStyle.
    virtual Qt::WindowFlags windowFlags(Qt::WindowFlags standard) const { return standard; }
    // Readies the native for the owner's style and class; false when it cannot exist.
    virtual bool realize(Qt::WindowFlags standard, bool invisibleCursor);
    // Why the native cannot be drawn into, in one line; empty when it can (or does not know).
    virtual std::string problem() const { return {}; }
    virtual void setGeometry(const Rect& rect);
    virtual void setTitle(const std::string& title);
    virtual void setVisible(bool visible);
    virtual void setTopmost(bool topmost);
    virtual void raise();
    virtual bool isActive() const;
    virtual bool isVisible() const;
    // The area of the window the native draws inside, when it draws inside another's.
    virtual std::optional<Rect> hostArea() const { return std::nullopt; }
    // The toolkit's window behind the native, if it has one (for dialogs that stay above it).
    virtual QWindow* windowHandle() const;
    // A surface of `size` over memory the native presents from; none when any bitmap will do.
    virtual Bitmap makeSurface(Size size);
    // Repaints the part of the screen that shows `dirty` of the surface.
    virtual void present(const Rect& dirty);
    // Returns once the surface may be drawn into again without a half-drawn picture showing.
    virtual void settle() {}
    // Whether the window shows and takes its input without the toolkit's loop (on a connection
    // of the program's own), so that loop need not run while nothing else of it shows.
    virtual bool showsWithoutToolkit() const { return false; }
    // The colour the display fills the window with wherever it has not been drawn yet: when
    // the window appears, before its first present. A native that cannot ask for one ignores it.
    virtual void setBackdrop(Pixel) {}
    // Whether the window's controls take keys and clicks now; a native without any ignores it.
    virtual void setTakesInput(bool) {}

    // Installs the widget the native manages; the default is a plain surface widget.
    void adopt(std::unique_ptr<QWidget> widget);

private:
    Window& owner_;
    std::unique_ptr<QWidget> widget_;
};

// The widget of a plain window: paints the owner's surface and posts input messages to it.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceWidget(Window& owner);
    Window& owner() const { return owner_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    Window& owner_;
};

// Translation of Qt input for every native: the virtual key of a Qt key, mouse positions.
std::uint32_t virtualKeyOf(int qtKey);
// Posts the owner the message of a Qt key, mouse or close event; false for any other event.
bool postInputMessage(Window& owner, QEvent* event);
// The toolkit widget a window is shown in; none for no window, or one not realized as a widget.
QWidget* widgetOf(const Window* window);

}
