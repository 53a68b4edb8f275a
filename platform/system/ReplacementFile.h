#pragma once

#include "platform/system/File.h"

#include <optional>
#include <string>

namespace platform {

// A new version of a file, written apart from it and put in its place only when it is complete,
// so that the file is always its old or its new version, whole.
//
// The new version is an unnamed file in the target's folder: until commit() links it into place
// it has no name at all, so nothing (a crash, SIGKILL, any signal) can leave part of it behind;
// it is gone with its last descriptor. Where the file system makes no unnamed files, it is a
// hidden temporary file beside the target instead, removed when the object goes without
// commit(), and also when one of the signals that end a process by default (SIGTERM, SIGINT,
// SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM) ends it while the file exists.
class ReplacementFile {
public:
    // A new, empty file for the folder of `target` with `permissions` exactly (the umask is the
    // caller's business).
    static Result<ReplacementFile> create(const std::string& target, unsigned permissions);

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;
    ~ReplacementFile();

    File& file() { return file_; }
    // The hidden temporary file's path; empty while the new version has no name.
    const std::string& temporaryPath() const { return temporary_; }

    // Flushes the contents to the disk, puts them in place of the target at once and makes that
    // durable. An error when the new version could not be put in place; it is then gone and the
    // target as it was.
    Result<void> commit();

    // For tests: whether create() tries unnamed files first (it does unless told otherwise), so
    // the hidden temporary file can be tried on any file system.
    static void useUnnamedFiles(bool use);

private:
    ReplacementFile(std::string target, std::string temporary, File file, int slot);
    bool commitUnnamed();
    void discard();

    std::string target_;
    std::string temporary_;
    File file_;
    int slot_ = -1; // its place in the list the signal handler removes
};

}
