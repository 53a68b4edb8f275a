#include "platform/dialogs/qt/EditControl.h"

#include "platform/dialogs/Controls.h"
#include "platform/dialogs/qt/DialogNative.h"

#include <QApplication>
#include <QStyleOptionFrame>
#include <QValidator>

namespace platform {

namespace {

// What the user may put into an edit: one line of text, without control characters (a pasted
// line break or tab would become part of a description, a section name, a password nobody can
// type again), and in an edit that does not scroll only what fits its width. Typing, pasting
// and dropping all pass through the validator; text set by the program does not, as on Windows.
class TypedTextValidator : public QValidator {
public:
    TypedTextValidator(EditControl& edit, bool mustFit) : QValidator(&edit), edit_(edit), mustFit_(mustFit) {}
    State validate(QString& input, int&) const override
    {
        for (const QChar c : input)
            if (c.category() == QChar::Other_Control)
                return Invalid;
        return !mustFit_ || edit_.fits(input) ? Acceptable : Invalid;
    }

private:
    EditControl& edit_;
    bool mustFit_;
};

// QLineEdit keeps this much room between its contents rectangle and the text on each side.
constexpr int LineEditTextMargin = 2;
constexpr int CaretWidth = 1;

}

EditControl::EditControl(DialogNative& native, const ControlTemplate& control, QWidget* parent)
    : QLineEdit(parent), native_(native), id_(control.id)
{
    setFrame(control.style.border);
    if (control.style.password)
        setEchoMode(QLineEdit::Password); // the dialogs' look gives each character an asterisk
    setValidator(new TypedTextValidator(*this, !control.style.autoHScroll));
    connect(this, &QLineEdit::textChanged, this, [this] { native_.notify(id_, EN_CHANGE); });
}

bool EditControl::fits(const QString& text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const int room = contents.width() - 2 * LineEditTextMargin;
    const QString shown = echoMode() == QLineEdit::Password
        ? QString(text.size(), QChar(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, this)))
        : text;
    return fontMetrics().horizontalAdvance(shown) + CaretWidth <= room;
}

void EditControl::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    native_.notify(id_, EN_SETFOCUS);
}

void EditControl::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    native_.notify(id_, EN_KILLFOCUS);
}

}
