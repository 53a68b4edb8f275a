#pragma once

#include "platform/system/File.h"
#include "saverfile/SaverContent.h"
#include "saverfile/SaverFileLayout.h"
#include "core/Vocabulary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vantrel {

// Writes a new saver file: the executable part of a saver file, then a bitmap file (as far as
// its own headers say it reaches), with the new saver's settings and description patched in.
// The Save command and the command-line maker both write through it.
class SaverWriter {
public:
    // TargetRefused: the target is the picture or the saver program itself, or exists and is no
    // regular file; nothing was touched.
    enum class Outcome { Written, SourceUnreadable, ImageUnreadable, TargetUnwritable, TargetRefused };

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

        static Settings fromContent(const SaverContent& content, std::string description);
    };

    // `sourcePath` is the saver file whose executable part is copied, laid out as `layout`.
    SaverWriter(std::string sourcePath, const SaverFileLayout& layout);

    // Writes the saver at `targetPath`, exactly as named. The new file appears whole or not at
    // all: a failure leaves an existing file of that name as it was.
    Result write(const std::string& targetPath, const std::string& imagePath, const Settings& settings) const;
    // The same with a bitmap file made in memory, from a picture that is not carried as it is;
    // `picturePath`, the file it was made from, is never replaced either.
    Result write(const std::string& targetPath, std::span<const std::uint8_t> bitmapFile, const Settings& settings,
                 const std::string& picturePath = {}) const;

    // Why the target may not be written (outcome TargetRefused), before anything is asked of the
    // user or done; nothing when it may.
    std::optional<Result> refusal(const std::string& targetPath, const std::string& picturePath) const;

private:
    // Where the picture comes from: `open` runs before anything is written, `append` copies the
    // picture to the end of the new file; each gives no value when it went, else the failure.
    struct PictureSteps {
        std::function<std::optional<Result>()> open;
        std::function<std::optional<Result>(platform::File& target)> append;
    };
    Result writeWith(const std::string& targetPath, const std::string& picturePath, const PictureSteps& picture,
                     const Settings& settings) const;

    std::string sourcePath_;
    SaverFileLayout layout_;
};

}
