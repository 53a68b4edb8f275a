#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Whether a new file may take the place of `output`. It may not when it would destroy what it is
// made from: when it is one of `inputs` (the same file, also through a symbolic or a hard link),
// or when it exists and is no regular file (a folder; a device or a FIFO, which a new file would
// replace or a write would never finish). A name that is free, or cannot be looked at, passes:
// the write itself then says what is wrong.
struct OutputCheck {
    enum class Problem { None, IsAnInput, NotARegularFile };

    Problem problem = Problem::None;
    std::size_t input = 0; // which of the inputs it is
    std::string kind;      // what it is instead, "a folder", "a FIFO", ...

    bool allowed() const { return problem == Problem::None; }

    static OutputCheck of(const std::string& output, const std::vector<std::string>& inputs);
};

}
