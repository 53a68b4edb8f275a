/*
 * Restyles the whole application by wrapping Qt's Fusion style. ClassicStyle supplies a fixed
 * palette, the password character and its own push button and focus drawing, and passes other
 * requests on to Fusion. ClassicLook::apply() installs the style and its palette together.
 */
#include "platform/dialogs/qt/ClassicLook.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace platform {

namespace {

const QColor Face(192, 192, 192);
const QColor Shadow(128, 128, 128);

// The asterisk operator sits centred on the line, where the plain asterisk of these fonts
// sits small at the top of the field.
constexpr char16_t PasswordCharacter = u'\u2217';

class ClassicStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the Fusion style it is given.
    ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    static QPalette classicPalette()
    {
        // The arguments are, in order, window text, button, light, dark, mid, text, bright text,
        // base and window: edits get the white base, dialogs the Face grey.
        QPalette palette(Qt::black, Face, Qt::white, Shadow, Shadow, Qt::black, Qt::white, Qt::white, Face);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, Shadow);
        // A disabled edit loses its white field and blends into the dialog's surface.
        palette.setColor(QPalette::Disabled, QPalette::Base, Face);
        palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        return palette;
    }
    QPalette standardPalette() const override { return classicPalette(); }
    // The palette passed in is replaced, not adjusted, so the desktop's own colours do not show
    // through.
    void polish(QPalette& palette) override { palette = classicPalette(); }
    using QProxyStyle::polish;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return PasswordCharacter;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        // A button's panel can be asked for here or as CE_PushButtonBevel in drawControl(); both
        // lead to drawButton(), and returning at once keeps Fusion from painting over it.
        if (element == PE_PanelButtonCommand) {
            drawButton(option, painter);
            return;
        }
        if (element == PE_FrameFocusRect) {
            // A dotted rectangle round the label, as the system drew the focus.
            QPen pen(Qt::black, 1, Qt::DotLine);
            painter->save();
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // With a one-pixel pen drawRect() covers one pixel more than the rectangle's width and
            // height, hence the shrinking: for a rectangle 80 wide it is given 79 and covers
            // columns 0 to 79.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override
    {
        if (element == CE_PushButtonBevel) {
            drawButton(option, painter);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

private:
    static void drawButton(const QStyleOption* option, QPainter* painter)
    {
        // The cast gives null for an option of another type; such a button is drawn without the
        // default outline.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        // State_On counts too, so a button that is switched on stays sunk after the mouse is
        // released.
        const bool sunk = option->state & (State_Sunken | State_On);
        const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
        QRect r = option->rect.adjusted(0, 0, -1, -1);
        painter->save();
        // The whole area is filled first, so the corner pixels the outline leaves out show the
        // surface grey.
        painter->fillRect(option->rect, Face);
        // The outline, its corners cut; the default button has a second one inside.
        painter->setPen(Qt::black);
        painter->drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
        painter->drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
        painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 1);
        painter->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 1);
        r.adjust(1, 1, -1, -1);
        if (isDefault) {
            painter->drawRect(r);
            r.adjust(1, 1, -1, -1);
        }
        // A sunk button gets a single grey line above and to the left, and no white edge.
        if (sunk) {
            painter->setPen(Shadow);
            painter->drawLine(r.topLeft(), r.topRight());
            painter->drawLine(r.topLeft(), r.bottomLeft());
        } else {
            // Each round draws one ring and steps inwards, which makes the raised edge two pixels
            // thick. The white lines stop one pixel short, so the grey ones own the top right and
            // bottom left corners.
            for (int i = 0; i < 2; ++i) {
                painter->setPen(Qt::white);
                painter->drawLine(r.left(), r.top(), r.right() - 1, r.top());
                painter->drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
                painter->setPen(Shadow);
                painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
                r.adjust(1, 1, -1, -1);
            }
        }
        painter->restore();
    }
};

}

void ClassicLook::apply()
{
    static bool applied = false;
    // A call made before the application object exists leaves the flag clear, so a later call can
    // still apply the look.
    if (applied || !qApp)
        return;
    applied = true;
    auto* style = new ClassicStyle;
    QApplication::setStyle(style); // the application owns it from here
    QApplication::setPalette(style->standardPalette());
}

}
