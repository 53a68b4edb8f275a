#include "platform/windows/Display.h"

#include "platform/drawing/DeviceCaps.h"
#include "platform/windows/qt/Gui.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>


namespace platform {

Rect Display::desktopRect()
{
    Gui::ensure();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 640, 480};
    // Every screen together; the desktop's rectangle starts at (0, 0).
    const QRect all = screen->virtualGeometry();
    return {0, 0, all.width(), all.height()};
}

int Display::bitsPerPixel() { return displayBitsPerPixel(); }

Point Display::cursorPos()
{
    Gui::ensure();
    const QPoint p = QCursor::pos();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->virtualGeometry().topLeft() : QPoint();
    return {p.x() - origin.x(), p.y() - origin.y()};
}

namespace {
int cursorCount = 0;
}

int Cursor::show(bool visible)
{
    const int before = cursorCount;
    cursorCount += visible ? 1 : -1;
    // Without a GUI yet there is no pointer to hide; the count still balances.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return cursorCount;
    if (before >= 0 && cursorCount < 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else if (before < 0 && cursorCount >= 0)
        QGuiApplication::restoreOverrideCursor();
    return cursorCount;
}

int Cursor::displayCount() { return cursorCount; }

}
