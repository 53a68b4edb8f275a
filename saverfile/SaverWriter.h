#pragma once

#include "saverfile/SaverFileLayout.h"
#include "core/ProgramState.h"

#include <string>

namespace vantrel {

// Writes a new saver file: the executable part of a saver file, then a bitmap file whole,
// with the new saver's settings and description patched in. The Save command and the
// command-line maker both write through it.
class SaverWriter {
public:
    enum class Outcome { Written, SourceUnreadable, ImageUnreadable, TargetUnwritable };

    struct Result {
        Outcome outcome = Outcome::Written;
        std::string message;  // what failed, for the user; empty when written

        bool written() const { return outcome == Outcome::Written; }
    };

    // What the new saver shows.
    struct Settings {
        BackgroundColor backgroundColor;
        bool flipImage = true;
        bool twirlImage = true;
        bool invertImage = true;
        std::string description;  // Windows-1252 codes; only the first 30 are kept

        static Settings fromState(const ProgramState& state, std::string description);
    };

    // `sourcePath` is the saver file whose executable part is copied, laid out as `layout`.
    SaverWriter(std::string sourcePath, const SaverFileLayout& layout);

    // Writes the saver at `targetPath`, exactly as named. The new file appears whole or not at
    // all: a failure leaves an existing file of that name as it was.
    Result write(const std::string& targetPath, const std::string& imagePath, const Settings& settings) const;

private:
    std::string sourcePath_;
    SaverFileLayout layout_;
};

}
