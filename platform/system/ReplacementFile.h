#pragma once

#include "platform/system/File.h"

#include <optional>
#include <string>

namespace platform {

// A new version of a file, written to a hidden temporary file beside it and renamed over it only
// when it is complete, so that the file is always its old or its new version, whole. The
// temporary file is removed when the object goes without commit(), and also when SIGTERM,
// SIGINT or SIGHUP ends the process while it exists.
class ReplacementFile {
public:
    // A new, empty temporary file in the folder of `target` with `permissions` exactly (the
    // umask is the caller's business). No value on failure; errno tells why.
    static std::optional<ReplacementFile> create(const std::string& target, unsigned permissions);

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;
    ~ReplacementFile();

    File& file() { return file_; }
    const std::string& temporaryPath() const { return temporary_; }

    // Flushes the contents to the disk, renames them over the target and makes the rename itself
    // durable. False when the new version could not be put in place (errno tells why); the
    // temporary file is then gone and the target as it was.
    bool commit();

private:
    ReplacementFile(std::string target, std::string temporary, File file, int slot);
    void discard();

    std::string target_;
    std::string temporary_;
    File file_;
    int slot_ = -1; // its place in the list the signal handler removes
};

}
