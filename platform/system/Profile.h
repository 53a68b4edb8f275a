#pragma once

#include "platform/system/ProfileDocument.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace platform {

// A private-profile file with the cache Windows keeps of it: loaded on first use, read from
// memory, and written back whole by flush(). Writes stay in memory until the flush. A file
// that changed on disk since it was loaded (another saver, the setup dialog) is loaded again
// before the next read, and the writes still pending are laid over it again.
class Profile {
public:
    explicit Profile(std::string path);
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // The value, or `defaultValue` when the key is missing; cut to `bufferSize` - 1 characters.
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          std::size_t bufferSize);
    // The value read as an integer (see readProfileInt), or `defaultValue` when the key is
    // missing or its value is empty.
    int getInt(std::string_view section, std::string_view key, int defaultValue);
    // Sets the value in the cache, creating the section and the key as needed. False when the
    // names or value cannot be stored as given (a line break, "=" in a key).
    bool writeString(std::string_view section, std::string_view key, std::string_view value);

    // Writes the cache to the disk if anything is pending: a temporary file in the same
    // directory (created with mode 0700 if need be), flushed to disk, then renamed over the
    // file with mode 0600, so the file is always the old or the new text whole. Between
    // processes, flushes take turns under an flock on a lock file beside the file, and each
    // lays its writes over the file as it is then, so no process's writes are lost. False when
    // that failed, or when the file there could not be read (nothing is written over what
    // could not be read); the writes then stay pending.
    bool flush();
    // Why the last flush failed, for a person ("Permission denied", ...); empty after one that
    // succeeded.
    const std::string& problem() const { return problem_; }
    // Forgets the writes still pending, so that what a failed flush did not store is not
    // stored later by a flush that succeeds: the writer has told its user it was not stored.
    void discardPendingWrites();

    bool hasPendingWrites() const { return !pending_.empty(); }
    const std::string& path() const { return path_; }

private:
    struct Write {
        std::string section;
        std::string key;
        std::string value;
    };
    // What tells one version of the file from another.
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };

    static FileStamp stampOf(const struct stat& info);
    bool stampCanBeTrusted() const;
    void refresh();
    void reload();
    void load();
    std::optional<FileStamp> stampOnDisk() const;
    bool writeFileAtomically(const std::string& text);
    bool failWith(std::string problem);

    std::string path_;
    ProfileDocument document_; // the file as loaded, with the pending writes applied
    std::vector<Write> pending_;
    std::string problem_;
    bool loaded_ = false;
    bool readable_ = true;            // false when something is there that could not be read
    std::optional<FileStamp> stamp_;  // of what was loaded; none when nothing was there
    std::int64_t loadedAtSeconds_ = 0; // the wall clock when stamp_ was taken
};

}
