/*
 * Forks a child, points its standard output and error at two files, applies the options there and
 * then turns it into the program. The parent waits, takes the exit status and memory figure, and
 * reads both files back as text. Because the options are applied after the fork, the calling
 * process keeps its own environment and file size limit.
 */
#include "support/ProgramRun.h"

#include "support/TestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& io, const ProgramOptions& options)
{
    const auto outPath = io / "stdout";
    const auto errPath = io / "stderr";
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        for (const auto& [name, value] : options.environment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // The limit also covers the two output files opened above, so the captured output cannot
        // grow past it either.
        if (options.fileSizeLimit)
            limitFileSize(*options.fileSizeLimit);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // execv finds the end of the arguments by this null entry.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ProgramRun result;
    int status = 0;
    struct rusage usage {};
    // wait4 gives the resource usage of this one child along with its status.
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        result.peakMemoryKb = usage.ru_maxrss;
        if (WIFEXITED(status))
            result.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.signal = WTERMSIG(status);
    }
    result.out = readText(outPath);
    result.err = readText(errPath);
    return result;
}

}
