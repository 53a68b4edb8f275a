#pragma once

#include "platform/events/DescriptorWatch.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/DirectoryWatch.h"
#include "settings/DesktopSettings.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {
class ScreenSaverService;
}

namespace vantrel::idle {

class IdleSource;

// Starts the chosen saver whenever the desktop (the X server, or the Wayland compositor) says
// it has been idle long enough, and waits for it before it watches again. The desktop keeps the
// time (so every way of holding the saver off that it knows is honoured); the settings decide
// its timeout and are read again whenever their files change. Inhibitions through the session
// bus hold the idle state off while any is held. The bus says the saver is active while one the
// watcher started runs; once it has ended, nothing covers the screen.
class IdleWatcher {
public:
    IdleWatcher(IdleSource& idle, platform::ScreenSaverService* service);
    ~IdleWatcher();
    IdleWatcher(const IdleWatcher&) = delete;
    IdleWatcher& operator=(const IdleWatcher&) = delete;

    const DesktopSettings& settings() const { return settings_; }

private:
    void readSettings();
    void idleChanged(bool idle);
    void startSaver();
    void saverEnded();

    IdleSource& idle_;
    platform::ScreenSaverService* service_;
    DesktopSettings settings_;
    std::unique_ptr<platform::DirectoryWatch> files_;
    std::unique_ptr<platform::DescriptorWatch> filesWatch_;
    std::optional<platform::ChildProcess> saver_;
    std::unique_ptr<platform::DescriptorWatch> saverWatch_;
    std::uint32_t saverStarted_ = 0; // the tick count at its start
};

}
