#include "programs/vantrel-idle/IdleWatcher.h"

#include "programs/vantrel-idle/IdleSource.h"

#include "platform/desktop/ScreenSaverService.h"
#include "platform/system/TickCount.h"
#include "platform/system/WindowsDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantrel::idle {

namespace {
// A saver that ends sooner than this with nothing to end it has not come up at all (a second
// instance of it refuses before it shows a window).
constexpr std::uint32_t AtOnceMs = 3000;
}

IdleWatcher::IdleWatcher(IdleSource& idle, platform::ScreenSaverService* service)
    : idle_(idle), service_(service)
{
    // The settings files are replaced whole when written (a new file renamed into place), so
    // the folder is what is watched; it is made if need be, as the first write would make it.
    const std::string folder = platform::windowsDirectory();
    platform::createDirectories(folder);
    files_ = std::make_unique<platform::DirectoryWatch>(folder);
    if (files_->isWatching()) {
        filesWatch_ = std::make_unique<platform::DescriptorWatch>(files_->descriptor(), [this] {
            if (files_->takeChanges({DesktopSettingsFile, DesktopSaverFile}))
                readSettings();
        });
    } else {
        std::fprintf(stderr, "vantrel-idle: cannot watch %s for changed settings: %s\n", folder.c_str(),
                     std::strerror(errno));
    }

    idle_.onStateChanged = [this](bool idle) { idleChanged(idle); };
    if (service_) {
        service_->onInhibitedChanged = [this](bool inhibited) { idle_.suspend(inhibited); };
        service_->onUserActivity = [this] { idle_.resetIdle(); };
    }
    readSettings();
}

IdleWatcher::~IdleWatcher()
{
    idle_.onStateChanged = nullptr;
    if (service_) {
        service_->onInhibitedChanged = nullptr;
        service_->onUserActivity = nullptr;
    }
}

void IdleWatcher::readSettings()
{
    settings_ = DesktopSettings::read();
    // No saver to start: the desktop's timer is switched off rather than left to blank the
    // screen for nothing.
    idle_.setTimeout(settings_.startsSaver() ? settings_.timeoutSeconds : 0);
}

void IdleWatcher::idleChanged(bool idle)
{
    if (service_)
        service_->setActive(idle || saver_.has_value());
    if (idle && !saver_ && settings_.startsSaver())
        startSaver();
}

void IdleWatcher::startSaver()
{
    int error = 0;
    // Full screen, as a saver starts with no argument.
    saver_ = platform::ChildProcess::start({settings_.saverPath}, &error);
    if (!saver_) {
        std::fprintf(stderr, "vantrel-idle: cannot start the screen saver %s: %s\n", settings_.saverPath.c_str(),
                     std::strerror(error));
        return;
    }
    saverStarted_ = platform::tickCount();
    saverWatch_ = std::make_unique<platform::DescriptorWatch>(saver_->exitDescriptor(), [this] { saverEnded(); });
}

void IdleWatcher::saverEnded()
{
    const auto exit = saver_ ? saver_->poll() : std::nullopt;
    if (!exit)
        return;
    const std::uint32_t ran = platform::tickCount() - saverStarted_;
    // Input that ends a saver reaches the server (or compositor) before the saver: with its news
    // taken now, a desktop still idle means no input ended this one.
    idle_.catchUp();
    const char* path = settings_.saverPath.c_str();
    if (!exit->succeeded())
        std::fprintf(stderr, "vantrel-idle: the screen saver %s %s\n", path, exit->describe().c_str());
    else if (idle_.isIdle() && ran < AtOnceMs)
        std::fprintf(stderr, "vantrel-idle: the screen saver %s exited at once without covering the screen\n", path);
    else if (idle_.isIdle())
        std::fprintf(stderr, "vantrel-idle: the screen saver %s ended with no input to end it; the screen is uncovered\n",
                     path);
    saverWatch_.reset();
    saver_.reset();
    // Whatever ended it, nothing covers the screen now: the X server's own window only hides the
    // pointer. So the saver is not active, even while the desktop stays idle.
    if (service_)
        service_->setActive(false);
}

}
