#pragma once

namespace platform {

// Owns the GUI toolkit for a program's run: the toolkit starts on first use and is taken down
// when this object goes, before the process's static objects are destroyed.
class GuiSession {
public:
    GuiSession() = default;
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;
};

}
