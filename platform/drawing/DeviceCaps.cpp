/*
 * Reports the display's size and depth from Qt's primary screen, with fixed values when there is
 * none; a depth from the environment, then one set by the program, goes before Qt's.
 */
#include "platform/drawing/DeviceCaps.h"

#include "platform/drawing/qt/QtApplication.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

namespace platform {

int getDeviceCaps(const DeviceContext&, int index)
{
    // Qt knows its screens only once the application object exists.
    QtApplication::ensure();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(640, 480);
    switch (index) {
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    default: return 0;
    }
}

namespace {
int drawnScreenBits = 0;
}

void setDrawnScreenBits(int bits) { drawnScreenBits = bits; }

int displayBitsPerPixel()
{
    if (const char* forced = std::getenv("VANTREL_DISPLAY_BITS")) {
        const int bits = std::atoi(forced);
        // Text that is no number gives 0 and falls through to the next source.
        if (bits > 0)
            return bits;
    }
    if (drawnScreenBits > 0)
        return drawnScreenBits;
    QtApplication::ensure();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
}

}
