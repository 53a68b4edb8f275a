#pragma once

// How assistive technology sees an owner-drawn control. Private to the platform layer.

#include <QAccessibleWidget>

namespace platform {

class OwnerDrawControl;

// The control's role, name and check state as its owner described it, rather than those of
// the plain push button the toolkit would report.
class OwnerDrawAccessible : public QAccessibleWidget {
public:
    explicit OwnerDrawAccessible(OwnerDrawControl* control);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    // Makes the toolkit use this interface for every owner-drawn control; once is enough.
    static void install();

private:
    OwnerDrawControl* control() const;
};

}
