#include "platform/events/DescriptorWatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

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

// The descriptors waitAny waits on, registered with the kernel once instead of on every wait:
// a wait then costs the kernel no round of its own over each descriptor. Made anew whenever the
// watches change, so no registration outlives the watch it was for.
struct WaitSet {
    bool stale = true;
    int epoll = -1;
    std::vector<pollfd> polled; // the same descriptors, for a poll where no epoll could be made
};

WaitSet& waitSet()
{
    static WaitSet set;
    return set;
}

}

DescriptorWatch::DescriptorWatch(int descriptor, std::function<void()> onReadable)
    : descriptor_(descriptor), serial_(nextSerial++),
      onReadable_(std::make_shared<std::function<void()>>(std::move(onReadable))), notifier_(std::make_unique<Notifier>())
{
    watches().push_back(this);
    waitSet().stale = true;
    makeNotifier();
}

DescriptorWatch::~DescriptorWatch()
{
    std::erase(watches(), this);
    waitSet().stale = true;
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
    if (enabled != enabled_)
        waitSet().stale = true;
    enabled_ = enabled;
    if (notifier_->notifier)
        notifier_->notifier->setEnabled(enabled);
}

void DescriptorWatch::joinToolkit()
{
    for (DescriptorWatch* watch : watches())
        watch->makeNotifier();
}

void DescriptorWatch::renewWaitSet()
{
    WaitSet& set = waitSet();
    set.stale = false;
    if (set.epoll >= 0)
        ::close(set.epoll);
    set.epoll = ::epoll_create1(EPOLL_CLOEXEC);
    set.polled.clear();
    for (const DescriptorWatch* watch : watches()) {
        const bool known = std::any_of(set.polled.begin(), set.polled.end(), [&](const pollfd& p) { return p.fd == watch->descriptor_; });
        if (!watch->enabled_ || known)
            continue; // two watches of one descriptor share its registration
        set.polled.push_back({watch->descriptor_, POLLIN, 0});
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = watch->descriptor_;
        if (set.epoll >= 0 && ::epoll_ctl(set.epoll, EPOLL_CTL_ADD, watch->descriptor_, &event) != 0) {
            ::close(set.epoll); // a descriptor epoll cannot wait on: poll them all
            set.epoll = -1;
        }
    }
}

bool DescriptorWatch::waitAny(std::optional<std::uint32_t> timeoutMs)
{
    WaitSet& set = waitSet();
    if (set.stale)
        renewWaitSet();
    if (set.polled.empty() && !timeoutMs)
        return false;
    const int timeout = timeoutMs ? int(std::min<std::uint32_t>(*timeoutMs, 1u << 30)) : -1;
    // Kept from call to call: a steady loop waits without allocating.
    static std::vector<int> ready;
    ready.clear();
    if (set.epoll >= 0) {
        epoll_event events[8]; // more ready at once are heard on the next wait
        const int count = ::epoll_wait(set.epoll, events, 8, timeout);
        for (int i = 0; i < count; ++i)
            ready.push_back(events[i].data.fd);
    } else if (::poll(set.polled.data(), nfds_t(set.polled.size()), timeout) > 0) {
        for (const pollfd& p : set.polled) {
            if (p.revents & (POLLIN | POLLHUP | POLLERR))
                ready.push_back(p.fd);
        }
    }
    if (ready.empty())
        return false; // the time is up, or a signal came (its note is a watch of its own)
    // A call may run a loop of its own that waits here again: take the readable ones first.
    std::vector<std::uint64_t> readable;
    for (const DescriptorWatch* watch : watches()) {
        if (watch->enabled_ && std::find(ready.begin(), ready.end(), watch->descriptor_) != ready.end())
            readable.push_back(watch->serial_);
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
