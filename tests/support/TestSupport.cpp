/*
 * Gives the tests their surroundings: where shared data lies, whole-file reading and writing,
 * temporary folders and a private home. The file helpers throw when a file cannot be opened, read
 * or written, so a test stops there instead of going on with empty data. Clean-up works the other
 * way and ignores errors, since it runs in a destructor or at exit. Both kinds of temporary folder
 * get their unique name from mkdtemp.
 */
#include "support/TestSupport.h"

#include "unit/test_image_bmp.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

std::filesystem::path sharedDir()
{
    if (const char* dir = std::getenv("VANTREL_SHARED_DIR"))
        return dir;
    return VANTREL_SHARED_DIR;
}

std::filesystem::path bmpsuiteDir() { return sharedDir() / "bmpsuite"; }

bool hasCorpus()
{
    // With an error code passed in, a folder that cannot be looked up counts as missing instead of
    // throwing.
    std::error_code ignored;
    return std::filesystem::is_directory(bmpsuiteDir() / "g", ignored);
}

std::string corpusMissingReason()
{
    return "the bitmap corpus is not at " + bmpsuiteDir().string() + " (set VANTREL_SHARED_DIR to the shared folder)";
}

std::vector<std::uint8_t> samplePicture()
{
    auto recipe = bmptest::recipe(127, 64, 8);
    // Row y starts at 5y mod 256, which differs for all 64 rows because 5 is odd; pixel (126, 63)
    // gets 441 % 256 = 185.
    recipe.pixel = [](int x, int y) { return std::uint32_t((x + 5 * y) % 256); };
    return bmptest::makeBmp(recipe);
}

std::string writeSamplePicture(const std::filesystem::path& path)
{
    writeFile(path, samplePicture());
    return path.string();
}

std::filesystem::path masterPath() { return VANTREL_MASTER_PATH; }

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    // Opening at the end lets tellg give the size; the read below must first go back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // One read of the whole file: the master is megabytes, and byte-wise reading crawls under ASan.
    std::vector<std::uint8_t> bytes(std::size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

std::string readText(const std::filesystem::path& path)
{
    const auto bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> fileNamesIn(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void limitFileSize(std::uintmax_t bytes)
{
    // The default action of SIGXFSZ ends the process. Both the ignored signal and the limit
    // survive an exec, so they still hold in a program started afterwards.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

void usePrivateHome()
{
    // Static, because the exit handler below uses it after this function has returned; mkdtemp
    // replaces the X's in place.
    static std::string root = (std::filesystem::temp_directory_path() / "vantrel-home-XXXXXX").string();
    if (!mkdtemp(root.data()))
        throw std::runtime_error("cannot make a private home folder");
    static const pid_t owner = ::getpid();
    for (const auto& [variable, folder] : {std::pair{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"},
             {"XDG_CACHE_HOME", "cache"}, {"XDG_DATA_HOME", "data"}, {"XDG_RUNTIME_DIR", "runtime"}}) {
        const auto path = std::filesystem::path(root) / folder;
        std::filesystem::create_directory(path);
        // The XDG rules want the runtime folder open to its owner alone.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        ::setenv(variable, path.c_str(), 1);
    }
    // Only the run that made it removes it: a child that exits must not take it away.
    std::atexit([] {
        if (::getpid() == owner) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    });
}

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& parent)
{
    std::string pattern = (parent / "vantrel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary directory");
    // mkdtemp has written the real name into the pattern by now.
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}
