#pragma once

#include "platform/dialogs/DialogTemplate.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/dialogs/ItemRole.h"
#include "platform/system/TextCodec.h"
#include "platform/windows/Window.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DialogNative;

// A dialog box built from a template: real controls at their places, commands from them as
// WM_COMMAND, owner-drawn controls drawn on WM_DRAWITEM. Modal through exec(), which runs the
// program's own queue until done(); modeless when created and shown like any window (a main
// window, for instance), and then closed like one.
//
// Texts that cross this interface are in the system's Windows-1252 codes.
class Dialog : public Window {
public:
    // exec() of a dialog that could not be made (no such template, say).
    static constexpr int Failed = -1;
    // exec() ended by the program's quit message rather than by the dialog.
    static constexpr int Quit = 0;

    Dialog(Window* parent, std::string_view templateName);
    Dialog(Window* parent, DialogTemplate dialogTemplate);
    ~Dialog() override;

    // Creates the dialog if need be, shows it and runs the modal loop: every message of the
    // program is dispatched meanwhile, while input reaches only this box. Returns the end code
    // given to done(). The window is destroyed when the loop ends.
    int exec();
    // Ends exec() with `result`; on a modeless dialog, closes it.
    void done(int result);
    bool isModal() const { return modal_; }

    bool hasTemplate() const { return template_.has_value(); }
    const DialogTemplate& dialogTemplate() const { return *template_; }
    // Valid once the dialog is created.
    const DialogUnits& units() const { return *units_; }

    bool hasItem(int id) const;
    // The control's text; itemText(id, size) cuts it to size - 1 characters, as a buffer of
    // that size holds it.
    std::string itemText(int id) const;
    std::string itemText(int id, std::size_t bufferSize) const;
    void setItemText(int id, std::string_view text);
    // The first character of the control's text that the Windows-1252 codes cannot hold, which
    // itemText() gives as '?'; nothing when every one is held.
    std::optional<UnheldCharacter> itemUnheldCharacter(int id) const;
    void enableItem(int id, bool enable);
    bool isItemEnabled(int id) const;
    bool isItemVisible(int id) const;
    void setChecked(int id, bool checked);
    bool isChecked(int id) const;
    // Asks an owner-drawn control to draw itself again (WM_DRAWITEM); nothing is erased first.
    void invalidateItem(int id);
    // Tells what an owner-drawn control stands for and its name, for assistive technology; a
    // check box then keeps the state given by setChecked.
    void describeItem(int id, ItemRole role, std::string_view name);
    void setFocusItem(int id);
    // The id of the control that has the focus in this dialog; 0 when none has.
    int focusItem() const;
    // The control's rectangle in client pixels; empty when there is no such control.
    Rect itemRect(int id) const;

    // Drop-down lists: items in the order added, chosen by index (-1: none chosen).
    int addListItem(int id, std::string_view text);
    void clearList(int id);
    int listCount(int id) const;
    int listSelection(int id) const;
    void setListSelection(int id, int index);
    // Number fields: the range they accept, and their value (GetDlgItemInt, SetDlgItemInt).
    void setItemRange(int id, int lowest, int highest);
    int itemInt(int id) const;
    void setItemInt(int id, int value);
    // The window system's own window of the control, for another program to draw in (a host
    // window); no value on a platform that shows no windows.
    std::optional<std::uint64_t> itemWindowHandle(int id);

    LResult windowProc(const Message& message) override;

    // Called with each dialog that opens modally (message boxes included), once it is shown and
    // before its loop starts; none by default. Scripted runs drive the boxes through it.
    using OpenObserver = std::function<void(Dialog&)>;
    static void setOpenObserver(OpenObserver observer);

protected:
    // A command from a control (BN_CLICKED, EN_CHANGE, ...), Escape or the close box (2).
    virtual void command(int id, int notification);
    // Ends the dialog with 1 when canClose() agrees (a modeless one: closes it).
    virtual void ok();
    // Ends the dialog with 2 (a modeless one: closes it).
    virtual void cancel();

    std::string className() const override { return "Dialog"; }
    std::unique_ptr<NativeWindow> makeNative() override;

private:
    Dialog(Window* parent, std::optional<DialogTemplate> dialogTemplate);
    DialogNative* dialogNative() const;

    std::optional<DialogTemplate> template_;
    std::optional<DialogUnits> units_;
    bool modal_ = false;
    bool running_ = false;
    int result_ = Quit;
};

}
