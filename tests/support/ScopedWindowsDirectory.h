#pragma once

#include "support/ScopedVariable.h"
#include "support/TestSupport.h"

namespace testsupport {

// Points the platform's Windows directory at a fresh temporary folder for as long as the object
// lives, and puts the old setting back afterwards.
class ScopedWindowsDirectory {
public:
    ScopedWindowsDirectory() = default;
    ScopedWindowsDirectory(const ScopedWindowsDirectory&) = delete;
    ScopedWindowsDirectory& operator=(const ScopedWindowsDirectory&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path controlIni() const { return dir_.path() / "CONTROL.INI"; }

private:
    TempDir dir_;
    ScopedVariable variable_{"VANTREL_WINDOWS_DIR", dir_.path().c_str()};
};

}
