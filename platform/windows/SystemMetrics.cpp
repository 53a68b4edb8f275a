#include "platform/windows/SystemMetrics.h"

namespace platform {

int getSystemMetrics(int index)
{
    // SM_CXDLGFRAME, SM_CYDLGFRAME and SM_CYCAPTION: the window manager's, outside the
    // window's rectangle (see the header). No other metric is asked for.
    (void)index;
    return 0;
}

}
