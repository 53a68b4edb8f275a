/*
 * Holds one screen measure, created on first call as 0 x 0.
 */
#include "config/ScreenSize.h"

namespace vantrel {

ScreenSize& measuredScreen()
{
    static ScreenSize screen;
    return screen;
}

}
