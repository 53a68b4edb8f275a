#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#define SKIP_WITHOUT_CORPUS()                                            \
    do {                                                                 \
        if (!::testsupport::hasCorpus())                                 \
            GTEST_SKIP() << ::testsupport::corpusMissingReason();        \
    } while (0)

namespace testsupport {

// The shared test data: $VANTREL_SHARED_DIR when set, else the shared folder beside the clone.
std::filesystem::path sharedDir();
// The bitmap corpus in it. Tests that read it start with SKIP_WITHOUT_CORPUS(): a clone with no
// shared data beside it runs everything else.
std::filesystem::path bmpsuiteDir();
bool hasCorpus();
std::string corpusMissingReason();
std::filesystem::path masterPath();

// A picture of the tests' own making, for tests that need some bitmap rather than a particular
// file: 127 x 64 pixels, 8 bits, 256 colours, every row different.
std::vector<std::uint8_t> samplePicture();
// Writes samplePicture() to `path` and returns the path as text.
std::string writeSamplePicture(const std::filesystem::path& path);

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The names of the entries of `dir`, sorted.
std::vector<std::string> fileNamesIn(const std::filesystem::path& dir);

// Stands in for a disk that fills up: from now on this process cannot grow a file beyond
// `bytes`, and a write past it fails with "File too large" rather than ending the process.
// Call it only in a child process made for the purpose.
void limitFileSize(std::uintmax_t bytes);

// Gives this test run a home of its own: HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME
// and XDG_RUNTIME_DIR name fresh folders in one temporary folder, which goes when the run ends.
// Whatever a test or a program it starts writes there (the toolkit's file-dialog history, the
// default Windows directory, the instance lock) stays out of the user's real home.
void usePrivateHome();

// A fresh directory under the system's temporary folder (or under `parent`), removed when the
// object goes.
class TempDir {
public:
    TempDir();
    explicit TempDir(const std::filesystem::path& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}
