/*
 * Draws a title bar and border round a client widget. The caption height follows from the bold
 * caption font, and frameSize(), clientOrigin() and paintEvent() all build on it, so layout and
 * painting agree.
 */
#include "platform/dialogs/qt/CaptionFrame.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/qt/DialogNative.h"

#include <QCloseEvent>
#include <QPainter>

namespace platform {

namespace {

constexpr int Border = 1;
const QColor CaptionColour(0, 0, 128);
const QColor BorderColour(0, 0, 0);

QFont captionFont(const QWidget& frame)
{
    QFont font = frame.font();
    font.setBold(true);
    return font;
}

}

CaptionFrame::CaptionFrame(DialogNative& native, std::unique_ptr<QWidget> client)
    : native_(native), client_(client.release())
{
    client_->setParent(this);
    client_->setAutoFillBackground(true); // as a top-level window it had the window's background
    client_->move(clientOrigin());
    resize(frameSize(client_->size()));
    // Focus given to the frame goes on to the client, which holds the controls.
    setFocusProxy(client_);
}

int CaptionFrame::captionHeight() const { return QFontMetrics(captionFont(*this)).height() + 6; }

QSize CaptionFrame::frameSize(QSize client) const
{
    // The caption height already includes the top border, so only the bottom one is added: with a
    // caption of 22, a client of 200 by 100 gives 202 by 123.
    return {client.width() + 2 * Border, client.height() + captionHeight() + Border};
}

QPoint CaptionFrame::clientOrigin() const { return {Border, captionHeight()}; }

void CaptionFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BorderColour);
    const QRect bar(Border, Border, width() - 2 * Border, captionHeight() - Border);
    painter.fillRect(bar, CaptionColour);
    painter.setPen(Qt::white);
    painter.setFont(captionFont(*this));
    painter.drawText(bar, Qt::AlignCenter | Qt::TextSingleLine, windowTitle());
}

void CaptionFrame::changeEvent(QEvent* event)
{
    // The title is painted by paintEvent(), so a new one shows only after a repaint.
    if (event->type() == QEvent::WindowTitleChange)
        update();
    QWidget::changeEvent(event);
}

void CaptionFrame::closeEvent(QCloseEvent* event)
{
    // As the box's own close box: the cancel command, the dialog decides.
    event->ignore();
    native_.notify(IDCANCEL, BN_CLICKED);
}

}
