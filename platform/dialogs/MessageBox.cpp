/*
 * Shows message boxes as ordinary modal dialogs whose template is computed instead of loaded.
 * show() has layout() measure the text and place icon, text and buttons, then runs a
 * MessageBoxDialog on the result and returns the id of the answer. The style bits choose buttons,
 * icon and default button. Both layout() and the dialog derive their button list from them, so the
 * two must be given the same style.
 */
#include "platform/dialogs/MessageBox.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/system/TextCodec.h"
#include "platform/drawing/qt/TextRenderer.h"
#include "platform/windows/qt/NativeWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

struct ButtonSpec {
    int id;
    const char* text;
};

// The lowest four bits pick the set; a value not listed gets a lone OK. The order is the one on
// screen from left to right, and the default button is counted in it.
std::vector<ButtonSpec> buttonsOf(unsigned style)
{
    switch (style & 0x000F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

// The name goes into the icon control's text. Null means a box without an icon, which then
// reserves no room for one.
const char* iconOf(unsigned style)
{
    switch (style & 0x00F0) {
    case MB_ICONHAND: return "system:stop";
    case MB_ICONQUESTION: return "system:question";
    case MB_ICONEXCLAMATION: return "system:exclamation";
    case MB_ICONASTERISK: return "system:information";
    default: return nullptr;
    }
}

// Windows breaks a message box's line at a carriage return, with or without a line feed.
std::string withLineBreaks(std::string_view text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            // Skips the line feed of a pair, so "a\r\nb" breaks once. A line feed on its own is
            // copied and breaks as well.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Finds the answer that Escape and the close box give: Cancel where there is such a button, OK
// where it is the only one. `id` is written only when the result is true.
bool escapeMeans(const std::vector<ButtonSpec>& buttons, int& id)
{
    for (const ButtonSpec& b : buttons) {
        if (b.id == IDCANCEL) {
            id = IDCANCEL;
            return true;
        }
    }
    if (buttons.size() == 1 && buttons[0].id == IDOK) {
        id = IDOK;
        return true;
    }
    return false; // Yes/No and Abort/Retry/Ignore must be answered
}

class MessageBoxDialog : public Dialog {
public:
    // The style is passed beside the layout because the template does not keep the set of buttons
    // as such.
    MessageBoxDialog(Window* owner, DialogTemplate layout, unsigned style)
        : Dialog(owner, std::move(layout)), buttons_(buttonsOf(style))
    {
    }

protected:
    void setupWindow() override
    {
        // Centred over its owner where it has one on the desktop; otherwise (and over the saver
        // screen, which spans every monitor) in the middle of the main screen.
        QScreen* screen = QGuiApplication::primaryScreen();
        // The fixed area stands in when there is no screen to ask.
        QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
        const Window* owner = parent();
        const QWidget* ownerWidget = widgetOf(owner);
        if (ownerWidget && ownerWidget->isVisible() && !owner->style().saverScreen)
            area = ownerWidget->geometry();
        const Rect r = windowRect();
        // An owner 800 wide at 100 and a box 300 wide give 100 + (800 - 300) / 2 = 350.
        const int left = area.left() + (area.width() - r.width()) / 2;
        const int top = area.top() + (area.height() - r.height()) / 2;
        moveWindow({left, top, left + r.width(), top + r.height()}, false);
        // The default button starts with the focus, so Enter and Space both choose it.
        for (const ControlTemplate& c : dialogTemplate().controls) {
            if (c.style.defaultButton)
                setFocusItem(c.id);
        }
    }

    // Escape and the close box arrive as IDCANCEL, even in a box without a Cancel button. A lone
    // OK turns that into IDOK; in a Yes/No box it matches nothing and the box stays open. Commands
    // from ids that are not buttons are ignored.
    void command(int id, int) override
    {
        int escapeId = 0;
        if (id == IDCANCEL && escapeMeans(buttons_, escapeId)) {
            done(escapeId);
            return;
        }
        for (const ButtonSpec& b : buttons_) {
            if (b.id == id) {
                done(id);
                return;
            }
        }
    }

private:
    std::vector<ButtonSpec> buttons_;
};

// Layout, in dialog units of the system font.
constexpr int Margin = 8;
constexpr int Gap = 8;
constexpr int ButtonWidth = 40;
constexpr int ButtonHeight = 14;
constexpr int ButtonGap = 6;
// This and the next value are in pixels, unlike those above; layout() converts them to units.
constexpr int IconPixels = 32;
constexpr int TitleBarExtra = 64; // room for the window manager's buttons beside the caption

}

DialogTemplate MessageBox::layout(std::string_view text, std::string_view caption, unsigned style)
{
    // The template below sets no font, so the system font serves both for measuring here and for
    // the units.
    const DialogUnits units(std::nullopt);
    const QFontMetrics metrics(TextRenderer::qtFont(Font::system()));
    const QString body = QString::fromStdString(windows1252ToUtf8(withLineBreaks(text)));
    const QString title = QString::fromStdString(windows1252ToUtf8(caption));

    QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 640;
    // Three eighths of the screen's width, within limits: 1024 pixels give 384, while 1920 would
    // give 720 and are held to 480.
    const int wrapWidth = std::clamp(screenWidth * 3 / 8, 240, 480);
    // The height is large enough not to matter, so only the width makes the text wrap.
    const QRect textPixels = metrics.boundingRect(QRect(0, 0, wrapWidth, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, body);
    // One unit more than the text needs, so rounding never wraps a line it did not wrap here.
    const int textWidth = units.fromPixelsX(textPixels.width()) + 1;
    // At least one line high, so an empty text still has its place.
    const int textHeight = std::max(units.fromPixelsY(textPixels.height()), units.fromPixelsY(metrics.height()));

    const char* icon = iconOf(style);
    const int iconWidth = icon ? units.fromPixelsX(IconPixels) : 0;
    const int iconHeight = icon ? units.fromPixelsY(IconPixels) : 0;
    const int textLeft = Margin + (icon ? iconWidth + Gap : 0);
    const int bodyHeight = std::max(textHeight, iconHeight);
    // A text lower than the icon is centred beside it: with 8 units of text and 16 of icon it
    // starts at 8 + 4 = 12.
    const int textTop = Margin + (bodyHeight - textHeight) / 2;

    const std::vector<ButtonSpec> buttons = buttonsOf(style);
    const int count = int(buttons.size());
    // Three buttons take 3 * 40 + 2 * 6 = 132 units.
    const int rowWidth = count * ButtonWidth + (count - 1) * ButtonGap;
    const int captionWidth = units.fromPixelsX(metrics.horizontalAdvance(title) + TitleBarExtra);
    // The widest of text, button row and caption decides, so none of them is cut.
    const int width = std::max({textLeft + textWidth + Margin, rowWidth + 2 * Margin, captionWidth});
    const int buttonTop = Margin + bodyHeight + Gap;

    DialogTemplate t;
    t.name = "MessageBox";
    t.caption = title.toStdString();
    t.style.popup = true;
    t.style.caption = true;
    t.style.modalFrame = true;
    int escapeId = 0;
    t.style.systemMenu = escapeMeans(buttons, escapeId); // no close box where it would mean nothing
    t.style.systemModal = (style & MB_SYSTEMMODAL) != 0;
    // The position is a placeholder, as setupWindow() moves the box once its size in pixels is
    // known.
    t.place = {0, 0, width, buttonTop + ButtonHeight + Margin - 1};

    if (icon) {
        ControlTemplate c;
        c.id = IconId;
        c.kind = ControlKind::Icon;
        c.text = icon;
        c.place = {Margin, Margin, iconWidth, iconHeight};
        t.controls.push_back(c);
    }
    ControlTemplate label;
    label.id = TextId;
    label.kind = ControlKind::Static;
    label.style.noPrefix = true;
    label.text = body.toStdString();
    label.place = {textLeft, textTop, textWidth, textHeight};
    t.controls.push_back(label);

    // The third hex digit is the index of the default button, held to the last one: 0x0200 asks
    // for the third, and in a box with two buttons the second gets it.
    const int defaultIndex = std::min(count - 1, int((style & 0x0F00) >> 8));
    int x = (width - rowWidth) / 2;
    for (int i = 0; i < count; ++i) {
        ControlTemplate b;
        b.id = buttons[std::size_t(i)].id;
        b.kind = ControlKind::PushButton;
        b.style.tabStop = true;
        b.style.defaultButton = i == defaultIndex;
        b.text = buttons[std::size_t(i)].text;
        b.place = {x, buttonTop, ButtonWidth, ButtonHeight};
        t.controls.push_back(b);
        x += ButtonWidth + ButtonGap;
    }
    return t;
}

int MessageBox::show(Window* owner, std::string_view text, std::string_view caption, unsigned style)
{
    MessageBoxDialog box(owner, layout(text, caption, style), style);
    const int result = box.exec();
    // A box that could not be made gives 0, and so does one ended by the program's quit message
    // (Dialog::Quit); callers cannot tell the two apart.
    return result == Dialog::Failed ? 0 : result;
}

}
