/*
 * Starts a program with posix_spawn and follows it through a process descriptor until it is
 * reaped. poll() and wait() collect the exit through reap() and keep it in exit_, because the
 * kernel hands it out once. stop() builds on both, and release() calls it for a child not yet
 * known to have ended, on destruction or before move assignment takes over another child.
 */
#include "platform/system/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

std::optional<ProcessExit> exitOf(const siginfo_t& info)
{
    // With WNOHANG, waitid() also succeeds while the child still runs, and then leaves si_pid at
    // the zero it was given.
    if (info.si_pid == 0)
        return std::nullopt;
    if (info.si_code == CLD_EXITED)
        return ProcessExit{ProcessExit::Kind::Exited, info.si_status};
    return ProcessExit{ProcessExit::Kind::Signalled, info.si_status};
}

// The process descriptors, through the system calls themselves: the C library's header for
// them is not usable from C++ here.
int openProcessDescriptor(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }
void signalProcess(int pidfd, int signal) { ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0); }

// waitid() on the one child; `options` WNOHANG or 0.
std::optional<ProcessExit> reap(pid_t pid, int options)
{
    siginfo_t info {};
    for (;;) {
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | options) == 0)
            return exitOf(info);
        if (errno != EINTR)
            return ProcessExit{ProcessExit::Kind::Exited, 127}; // not ours to wait for any more
    }
}

}

std::string ProcessExit::describe() const
{
    if (kind == Kind::Exited)
        return "exited with code " + std::to_string(code);
    const char* name = ::strsignal(code);
    return "was ended by signal " + std::to_string(code) + (name ? std::string(" (") + name + ")" : std::string());
}

std::optional<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv, int* error)
{
    auto failed = [error](int number) {
        if (error)
            *error = number;
        return std::nullopt;
    };
    if (argv.empty() || argv[0].empty())
        return failed(ENOENT);

    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // The list must end in a null pointer. The others point into argv's own strings, which outlive
    // the call.
    args.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // Blocked and ignored signals survive an exec, so both are reset here. Otherwise a SIGTERM
    // blocked in this program would stay blocked in the child, and stop() would have to wait out
    // its grace time and kill it.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn (not posix_spawnp): the path is used as given. It reports a failed exec as its
    // result, so a program that cannot run is known here, not as an odd exit code later.
    const int result = ::posix_spawn(&pid, args[0], nullptr, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return failed(result);

    const int pidfd = openProcessDescriptor(pid);
    if (pidfd < 0) {
        // Saved first, since kill() and waitid() may overwrite errno. A child without a descriptor
        // could not be watched or signalled by this class, so it is killed and reaped rather than
        // left running.
        const int reason = errno;
        ::kill(pid, SIGKILL);
        reap(pid, 0);
        return failed(reason);
    }
    return ChildProcess(pid, pidfd);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(other.pid_), pidfd_(other.pidfd_), exit_(other.exit_)
{
    // With both at -1, the moved-from object's destructor neither stops the child nor closes the
    // descriptor.
    other.pid_ = -1;
    other.pidfd_ = -1;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        release();
        pid_ = other.pid_;
        pidfd_ = other.pidfd_;
        exit_ = other.exit_;
        other.pid_ = -1;
        other.pidfd_ = -1;
    }
    return *this;
}

ChildProcess::~ChildProcess() { release(); }

void ChildProcess::release()
{
    // This comes before the close below, because stop() signals and waits through pidfd_.
    if (pid_ > 0 && !exit_)
        stop();
    if (pidfd_ >= 0)
        ::close(pidfd_);
    pid_ = -1;
    pidfd_ = -1;
}

void ChildProcess::detach()
{
    if (pidfd_ >= 0)
        ::close(pidfd_);
    pidfd_ = -1;
    pid_ = -1;
}

std::optional<ProcessExit> ChildProcess::poll()
{
    if (!exit_ && pid_ > 0)
        exit_ = reap(pid_, WNOHANG);
    return exit_;
}

ProcessExit ChildProcess::wait()
{
    if (!exit_ && pid_ > 0)
        exit_ = reap(pid_, 0);
    return exit_.value_or(ProcessExit{});
}

ProcessExit ChildProcess::stop(int graceMs)
{
    if (poll())
        return *exit_;
    // The descriptor stands for this one process, so the signal cannot hit another that was given
    // the same pid.
    signalProcess(pidfd_, SIGTERM);
    pollfd ended{pidfd_, POLLIN, 0};
    while (::poll(&ended, 1, graceMs) < 0 && errno == EINTR) {
    }
    // This reaps a child that ended within the grace time. Otherwise SIGKILL follows, which a
    // process cannot catch or ignore, and wait() collects the exit.
    if (!poll()) {
        signalProcess(pidfd_, SIGKILL);
        wait();
    }
    return *exit_;
}

}
