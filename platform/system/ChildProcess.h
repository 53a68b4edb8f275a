#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// How a child process ended.
struct ProcessExit {
    enum class Kind { Exited, Signalled };
    Kind kind = Kind::Exited;
    int code = 0; // the exit code, or the number of the signal that ended it

    bool succeeded() const { return kind == Kind::Exited && code == 0; }
    // "exited with code 3", "was ended by signal 9 (Killed)".
    std::string describe() const;
};

// A program started by path with its arguments, never through a shell, so no argument can be
// read as a command. It starts with no signal blocked and every signal at its default, whatever
// the starting program had set up for itself.
class ChildProcess {
public:
    // Starts `argv[0]` (a path; the search path is not used) with the rest as its arguments.
    // No value when it could not be started; `error` then holds the reason (an errno value).
    static std::optional<ChildProcess> start(const std::vector<std::string>& argv, int* error = nullptr);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    // A process still running is stopped (see stop()).
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    // Becomes readable once the process has ended: for the event loop to watch.
    int exitDescriptor() const { return pidfd_; }

    // The exit, once the process has ended; no value while it runs. Takes no time.
    std::optional<ProcessExit> poll();
    // Blocks until the process has ended.
    ProcessExit wait();
    // Asks the process to end (SIGTERM), gives it `graceMs` to do so, then kills it; reaps it.
    ProcessExit stop(int graceMs = 1000);
    bool hasEnded() const { return exit_.has_value(); }
    // Lets the process run on after this object goes, for a program that outlives its starter.
    void detach();

private:
    ChildProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    void release();

    pid_t pid_ = -1;
    int pidfd_ = -1;
    std::optional<ProcessExit> exit_;
};

}
