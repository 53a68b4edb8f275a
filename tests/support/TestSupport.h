#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

std::filesystem::path sharedDir();
std::filesystem::path bmpsuiteDir();
std::filesystem::path masterPath();

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
std::string readText(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The names of the entries of `dir`, sorted.
std::vector<std::string> fileNamesIn(const std::filesystem::path& dir);

// Stands in for a disk that fills up: from now on this process cannot grow a file beyond
// `bytes`, and a write past it fails with "File too large" rather than ending the process.
// Call it only in a child process made for the purpose.
void limitFileSize(std::uintmax_t bytes);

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
