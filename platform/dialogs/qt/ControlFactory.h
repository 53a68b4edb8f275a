#pragma once

// Makes the Qt widget of one template control. Private to the platform layer.

#include "platform/dialogs/DialogTemplate.h"

#include <QPixmap>
#include <QString>

class QWidget;

namespace platform {

class DialogNative;

// The widget for `control`, a child of `parent`, wired to report to `native`. Place, focus
// policy, visibility and enabling are the caller's.
QWidget* makeControl(DialogNative& native, const ControlTemplate& control, QWidget* parent);

// The picture an icon control shows: the resource NAME.bmp, or for "system:stop",
// "system:exclamation", "system:question" and "system:information" the desktop's own icon.
QPixmap iconPixmap(const QString& name);

// Sets the text a control shows, whatever its kind.
void setControlText(QWidget* widget, const QString& text);
QString controlText(const QWidget* widget);

}
