#include "tools/vantrel-idle/IdleWatcher.h"

#include "platform/desktop/ScreenSaverService.h"
#include "platform/desktop/ServerScreenSaver.h"
#include "platform/system/WindowsDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantrel::idle {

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
    saverWatch_ = std::make_unique<platform::DescriptorWatch>(saver_->exitDescriptor(), [this] { saverEnded(); });
}

void IdleWatcher::saverEnded()
{
    const auto exit = saver_ ? saver_->poll() : std::nullopt;
    if (!exit)
        return;
    if (!exit->succeeded())
        std::fprintf(stderr, "vantrel-idle: the screen saver %s %s\n", settings_.saverPath.c_str(),
                     exit->describe().c_str());
    saverWatch_.reset();
    saver_.reset();
    if (service_)
        service_->setActive(server_.isOn());
}

}
