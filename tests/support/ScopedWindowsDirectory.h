#pragma once

#include "support/TestSupport.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

// Points the platform's Windows directory at a fresh temporary folder for as long as the object
// lives, and puts the old setting back afterwards.
class ScopedWindowsDirectory {
public:
    ScopedWindowsDirectory()
    {
        if (const char* old = std::getenv(Variable))
            old_ = old;
        setenv(Variable, dir_.path().c_str(), 1);
    }
    ~ScopedWindowsDirectory()
    {
        if (old_)
            setenv(Variable, old_->c_str(), 1);
        else
            unsetenv(Variable);
    }
    ScopedWindowsDirectory(const ScopedWindowsDirectory&) = delete;
    ScopedWindowsDirectory& operator=(const ScopedWindowsDirectory&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path controlIni() const { return dir_.path() / "CONTROL.INI"; }

private:
    static constexpr const char* Variable = "VANTREL_WINDOWS_DIR";
    TempDir dir_;
    std::optional<std::string> old_;
};

}
