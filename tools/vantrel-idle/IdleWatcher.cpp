#include "tools/vantrel-idle/IdleWatcher.h"

#include "platform/desktop/ScreenSaverService.h"
#include "platform/desktop/ServerScreenSaver.h"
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

IdleWatcher::IdleWatcher(platform::ServerScreenSaver& server, platform::ScreenSaverService* service)
    : server_(server), service_(service)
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

    server_.onStateChanged = [this](bool on) { serverSaverChanged(on); };
    if (service_) {
        service_->onInhibitedChanged = [this](bool inhibited) { server_.suspend(inhibited); };
        service_->onUserActivity = [this] { server_.resetIdle(); };
    }
    readSettings();
}

IdleWatcher::~IdleWatcher()
{
    server_.onStateChanged = nullptr;
    if (service_) {
        service_->onInhibitedChanged = nullptr;
        service_->onUserActivity = nullptr;
    }
}

void IdleWatcher::readSettings()
{
    settings_ = DesktopSettings::read();
    // No saver to start: the server's timer is switched off rather than left to blank the
    // screen for nothing.
    server_.setTimeout(settings_.startsSaver() ? settings_.timeoutSeconds : 0);
}

void IdleWatcher::serverSaverChanged(bool on)
{
    if (service_)
        service_->setActive(on || saver_.has_value());
    if (on && !saver_ && settings_.startsSaver())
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
    // Input that ends a saver reaches the server before the saver: with the server's news taken
    // now, a server saver still on means no input ended this one.
    server_.catchUp();
    const char* path = settings_.saverPath.c_str();
    if (!exit->succeeded())
        std::fprintf(stderr, "vantrel-idle: the screen saver %s %s\n", path, exit->describe().c_str());
    else if (server_.isOn() && ran < AtOnceMs)
        std::fprintf(stderr, "vantrel-idle: the screen saver %s exited at once without covering the screen\n", path);
    else if (server_.isOn())
        std::fprintf(stderr, "vantrel-idle: the screen saver %s ended with no input to end it; the screen is uncovered\n",
                     path);
    saverWatch_.reset();
    saver_.reset();
    // Whatever ended it, nothing covers the screen now: the server's own window only hides the
    // pointer. So the saver is not active, even while the server's saver stays on.
    if (service_)
        service_->setActive(false);
}

}
