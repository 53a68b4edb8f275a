#include "platform/events/DescriptorWatch.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace platform {

DescriptorWatch::DescriptorWatch(int descriptor, std::function<void()> onReadable)
    : notifier_(new QSocketNotifier(descriptor, QSocketNotifier::Read))
{
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                     [callback = std::move(onReadable)] { callback(); });
}

DescriptorWatch::~DescriptorWatch()
{
    // The notifier may be the one calling right now: it goes once its call is over.
    notifier_->setEnabled(false);
    QObject::disconnect(notifier_, nullptr, nullptr, nullptr);
    if (QCoreApplication::instance())
        notifier_->deleteLater();
    else
        delete notifier_;
}

void DescriptorWatch::setEnabled(bool enabled) { notifier_->setEnabled(enabled); }

}
