#pragma once

// Runs a built program in a child process and collects what it said and how it ended.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int exitCode = -1; // -1 when it did not exit by itself (a signal ended it)
    int signal = 0;    // the signal that ended it, if one did
    long peakMemoryKb = 0; // the most memory it held at once (its peak resident set)
    std::string out;
    std::string err;
};

struct ProgramOptions {
    // Sets (or, for no value, removes) variables of the child's environment.
    std::map<std::string, std::optional<std::string>> environment;
    // Stands in for a disk that fills up.
    std::optional<std::uintmax_t> fileSizeLimit;
};

// Runs `program` with `arguments` and waits for it; standard output and error are kept in
// files in `io` (a folder of the caller's).
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& io, const ProgramOptions& options = {});

}
