#pragma once

// The top-level widget of a dialog. Private to the platform layer.

#include <QWidget>

namespace platform {

class DialogNative;

// Turns the keys a dialog itself answers (Escape, Enter) and the close box into commands;
// everything else is the controls' own.
class DialogWidget : public QWidget {
    Q_OBJECT
public:
    explicit DialogWidget(DialogNative& native);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DialogNative& native_;
};

}
