#include "platform/windows/Display.h"

#include "platform/drawing/DeviceCaps.h"
#include "platform/wayland/SaverScreen.h"
#include "platform/x11/SaverScreen.h"
#include "platform/windows/qt/Gui.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>


namespace platform {

Rect Display::desktopRect()
{
    // In a Wayland session the outputs are the compositor's, as the saver's surfaces cover them.
    if (const wayland::SaverScreen* screen = wayland::SaverScreen::active())
        return screen->desktop();
    // On X, the monitors as the saver's own connection hears of them.
    if (const x11::SaverScreen* screen = x11::SaverScreen::active())
        return screen->desktop();
    Gui::ensure();
    // Every monitor together, as RandR lists them; the desktop's rectangle starts at (0, 0),
    // so a monitor that does not starts where it lies.
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens())
        all |= screen->geometry();
    if (all.isEmpty())
        return {0, 0, 640, 480};
    return {0, 0, all.x() + all.width(), all.y() + all.height()};
}

int Display::bitsPerPixel() { return displayBitsPerPixel(); }

Point Display::cursorPos()
{
    // The toolkit runs off screen then, and knows no pointer.
    if (const x11::SaverScreen* screen = x11::SaverScreen::active())
        return screen->pointerPosition();
    Gui::ensure();
    const QPoint p = QCursor::pos();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->virtualGeometry().topLeft() : QPoint();
    return {p.x() - origin.x(), p.y() - origin.y()};
}

namespace {

int cursorCount = 0;
int boxesUp = 0;
bool blanked = false;

// The pointer is hidden over every window of the program while the count is below zero,
// except while a box is up over the hidden pointer: its user must see where to click. Windows
// whose class cursor is invisible keep it hidden over themselves either way.
void applyCursor()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return; // without a GUI yet there is no pointer to hide; the count still balances
    const bool hide = cursorCount < 0 && boxesUp == 0;
    if (hide && !blanked)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else if (!hide && blanked)
        QGuiApplication::restoreOverrideCursor();
    blanked = hide;
}

}

int Cursor::show(bool visible)
{
    cursorCount += visible ? 1 : -1;
    applyCursor();
    return cursorCount;
}

int Cursor::displayCount() { return cursorCount; }

void Cursor::setBoxUp(bool up)
{
    boxesUp += up ? 1 : -1;
    applyCursor();
}

bool Cursor::isBlanked() { return blanked; }

void Cursor::guiStarted() { applyCursor(); }

void Cursor::guiStopped() { blanked = false; }

}
