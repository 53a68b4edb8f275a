#include "platform/drawing/DeviceCaps.h"

#include "platform/windows/Gui.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

int getDeviceCaps(const DeviceContext&, int index)
{
    Gui::ensure();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(640, 480);
    switch (index) {
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    default: return 0;
    }
}

}
