#pragma once

// The Qt side of a Dialog. Private to the platform layer.

#include "platform/dialogs/DialogTemplate.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/windows/qt/NativeWindow.h"

#include <QFont>
#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

namespace platform {

class Bitmap;
class Dialog;

// A dialog's top-level widget and its controls, made from the template at their pixel places.
// Controls report to the dialog through notify() and drawItem().
class DialogNative : public NativeWindow {
public:
    DialogNative(Dialog& owner, const DialogTemplate& dialogTemplate, const DialogUnits& units);
    ~DialogNative() override;

    Qt::WindowFlags windowFlags(Qt::WindowFlags standard) const override;
    void setGeometry(const Rect& rect) override;
    void setTitle(const std::string& title) override;
    void setVisible(bool visible) override;
    void setTopmost(bool topmost) override;
    // Off: the whole box greyed, no caret, no keys or clicks; on again, the focus back where it was.
    void setTakesInput(bool takes) override;

    // Modal boxes block input to every other window of the program while they are up; the
    // window manager offers no minimise or maximise for them.
    void setModal(bool modal);
    // Shown over the saver screen: beyond the window manager's reach, like it.
    bool isOverSaverScreen() const { return overSaver_; }
    // Keeps every other program from keyboard and mouse input while the box is up.
    void setInputGrab(bool grab);

    // The first control with the id, as Windows finds a dialog item; null when none.
    QWidget* item(int id) const;
    int idOf(const QWidget* widget) const;

    // Posts WM_COMMAND (id, code) to the dialog, unless the dialog is going away.
    void notify(int id, int code);
    // Sends WM_DRAWITEM to the dialog for an owner-drawn control that draws on `surface`.
    void drawItem(int id, unsigned action, unsigned state, Bitmap& surface);
    // From now on, controls report nothing: the dialog is being destroyed.
    void detach() { detached_ = true; }

    // Presses the button Enter stands for: the focused push button, else the default one.
    void pressDefault();

private:
    void buildControls(QWidget* top);
    void widenClippedCheckBoxes(QWidget* top);
    void focusFirstTabStop();
    void keepAboveOwner();

    Dialog& dialog_;
    const DialogTemplate& template_;
    const DialogUnits& units_;
    Font gdiFont_;
    QFont font_;
    std::vector<QWidget*> controls_; // owned by the top-level widget
    std::vector<int> ids_;
    bool grabbed_ = false;
    bool detached_ = false;
    bool overSaver_ = false;
    bool refusingInput_ = false;
    QPointer<QWidget> focusBeforeRefusing_;
};

}
