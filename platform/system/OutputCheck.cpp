/*
 * Finds out whether an output name leads to one of the inputs, or to something other than a
 * regular file. The inputs are compared first, so a device that is also an input is reported as an
 * input.
 */
#include "platform/system/OutputCheck.h"

#include <sys/stat.h>

namespace platform {

namespace {

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "a special file";
}

}

OutputCheck OutputCheck::of(const std::string& output, const std::vector<std::string>& inputs)
{
    OutputCheck check;
    // Through the links: the file a write would reach is what matters.
    struct stat target {};
    if (::stat(output.c_str(), &target) != 0)
        return check;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        struct stat input {};
        // Inode numbers repeat between devices, so both must match. An input that stat cannot
        // reach is passed over.
        if (::stat(inputs[i].c_str(), &input) == 0 && input.st_dev == target.st_dev && input.st_ino == target.st_ino) {
            check.problem = Problem::IsAnInput;
            check.input = i;
            return check;
        }
    }
    if (!S_ISREG(target.st_mode)) {
        check.problem = Problem::NotARegularFile;
        check.kind = kindOf(target.st_mode);
    }
    return check;
}

}
