/*
 * Sets up the environment a process might start with, calls SessionBus::neverLaunch and reads
 * DBUS_SESSION_BUS_ADDRESS back. The variable becomes "disabled:" only when it is unset or empty
 * and the runtime folder holds no "bus" entry.
 */
#include "platform/system/SessionBus.h"
#include "support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using testsupport::ScopedVariable;

// A bus the library would find is left alone; only where there is none is launching kept off.
TEST(SessionBus, IsKeptFromLaunchingOnlyWhereThereIsNoneToFind)
{
    // The process number keeps test runs going on at the same time out of each other's folder.
    const auto runtime = std::filesystem::temp_directory_path() / ("vantrel-bus-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    struct Case {
        const char* address;
        bool busSocket;
        const char* expected;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", false, "unix:path=/run/user/1000/bus"},
        {nullptr, true, nullptr},
        {"", true, ""},
        {nullptr, false, "disabled:"},
        {"", false, "disabled:"},
    };
    for (const Case& c : cases) {
        // Clears the entry left by the previous case. An ordinary file stands in for the socket,
        // so its presence is what counts here.
        std::filesystem::remove(runtime / "bus");
        if (c.busSocket)
            std::ofstream(runtime / "bus").put('\n');
        ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        ScopedVariable folder("XDG_RUNTIME_DIR", runtime.c_str());
        platform::SessionBus::neverLaunch();
        const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.expected)
            EXPECT_STREQ(now, c.expected) << (c.address ? c.address : "(unset)") << ", socket " << c.busSocket;
        else
            EXPECT_EQ(now, nullptr) << "socket " << c.busSocket;
    }
    std::filesystem::remove_all(runtime);
}

}
