#pragma once

// Private to the platform layer.

#include <QWidget>

#include <memory>

namespace platform {

class DialogNative;

// The frame a box beyond the window manager's reach draws for itself, as a window manager would
// have: a title bar with the box's caption above its client area, and a thin border.
class CaptionFrame : public QWidget {
    Q_OBJECT
public:
    CaptionFrame(DialogNative& native, std::unique_ptr<QWidget> client);

    // The frame's size around a client area of the given size, and the client's place in it.
    QSize frameSize(QSize client) const;
    QPoint clientOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int captionHeight() const;

    DialogNative& native_;
    QWidget* client_; // owned as a child
};

}
