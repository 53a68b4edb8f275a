#include "platform/dialogs/qt/DialogWidget.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/qt/DialogNative.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace platform {

DialogWidget::DialogWidget(DialogNative& native) : native_(native) {}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    // Keys reach the dialog when the focused control leaves them alone.
    switch (event->key()) {
    case Qt::Key_Escape:
        native_.notify(IDCANCEL, BN_CLICKED);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        native_.pressDefault();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DialogWidget::closeEvent(QCloseEvent* event)
{
    // The close box is the cancel command; the dialog decides whether and how it ends.
    event->ignore();
    native_.notify(IDCANCEL, BN_CLICKED);
}

}
