/*
 * Counts steady-clock milliseconds modulo 2^32, so elapsed times need unsigned subtraction.
 */
#include "platform/system/TickCount.h"

#include <chrono>

namespace platform {

std::uint32_t tickCount()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}
