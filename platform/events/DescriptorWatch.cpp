#include "platform/events/DescriptorWatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace platform {

// A child of the application, so it goes with it; a later application gets a new one.
struct DescriptorWatch::Notifier {
    QPointer<QSocketNotifier> notifier;
};

namespace {

std::vector<DescriptorWatch*>& watches()
{
    static std::vector<DescriptorWatch*> all;
    return all;
}

std::uint64_t nextSerial = 1;

}

DescriptorWatch::DescriptorWatch(int descriptor, std::function<void()> onReadable)
    : descriptor_(descriptor), serial_(nextSerial++),
      onReadable_(std::make_shared<std::function<void()>>(std::move(onReadable))), notifier_(std::make_unique<Notifier>())
{
    watches().push_back(this);
    makeNotifier();
}

DescriptorWatch::~DescriptorWatch()
{
    std::erase(watches(), this);
    QSocketNotifier* notifier = notifier_->notifier;
    if (!notifier)
        return;
    // The notifier may be the one calling right now: it goes once its call is over.
    notifier->setEnabled(false);
    QObject::disconnect(notifier, nullptr, nullptr, nullptr);
    notifier->deleteLater();
}

void DescriptorWatch::makeNotifier()
{
    if (notifier_->notifier || !QCoreApplication::instance())
        return;
    auto* notifier = new QSocketNotifier(descriptor_, QSocketNotifier::Read, QCoreApplication::instance());
    notifier->setEnabled(enabled_);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [call = onReadable_] { (*call)(); });
    notifier_->notifier = notifier;
}

void DescriptorWatch::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (notifier_->notifier)
        notifier_->notifier->setEnabled(enabled);
}

void DescriptorWatch::joinToolkit()
{
    for (DescriptorWatch* watch : watches())
        watch->makeNotifier();
}

bool DescriptorWatch::waitAny(std::optional<std::uint32_t> timeoutMs)
{
    // Kept from call to call: a steady loop waits without allocating.
    static std::vector<pollfd> polled;
    static std::vector<std::uint64_t> serials;
    polled.clear();
    serials.clear();
    for (const DescriptorWatch* watch : watches()) {
        if (watch->enabled_) {
            polled.push_back({watch->descriptor_, POLLIN, 0});
            serials.push_back(watch->serial_);
        }
    }
    if (polled.empty() && !timeoutMs)
        return false;
    const int timeout = timeoutMs ? int(std::min<std::uint32_t>(*timeoutMs, 1u << 30)) : -1;
    if (::poll(polled.data(), nfds_t(polled.size()), timeout) <= 0)
        return false; // the time is up, or a signal came (its note is a watch of its own)
    // A call may run a loop of its own that waits here again: take the readable ones first.
    std::vector<std::uint64_t> readable;
    for (std::size_t i = 0; i < polled.size(); ++i) {
        if (polled[i].revents & (POLLIN | POLLHUP | POLLERR))
            readable.push_back(serials[i]);
    }
    bool called = false;
    for (const std::uint64_t serial : readable) {
        // A call may end or make watches: look each one up again by its serial.
        const auto& all = watches();
        const auto it = std::find_if(all.begin(), all.end(), [&](const DescriptorWatch* w) { return w->serial_ == serial; });
        if (it == all.end() || !(*it)->enabled_)
            continue;
        const auto call = (*it)->onReadable_;
        (*call)();
        called = true;
    }
    return called;
}

}
