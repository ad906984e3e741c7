/*
 * Starts a program with posix_spawnp in a given folder, with stdin read from /dev/null and stdout
 * and stderr on pipes. It then polls both pipes in short waits until they close and the program
 * has ended. A stop request, the time limit, the output cap or a poll failure can cut the run
 * short. The output keeps at most OutputCap bytes, and errors keep their first and their last
 * ErrorKept bytes. Once the program has started, the child is reaped on every path, after its
 * process group is killed if the run was cut short or the program was seen to end. On Windows
 * nothing is started and the call reports NotSupported.
 */
#include "core/ProcessRun.h"

#include <chrono>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;
#endif

namespace velorith {

#ifdef _WIN32

ProcessResult RunProcess(const std::vector<std::string>&, const std::string&,
                         const ProcessLimits&) {
    ProcessResult result;
    result.End = ProcessEnd::NotSupported;
    result.Reason = "running a test command is not supported on Windows";
    return result;
}

#else

namespace {

using Clock = std::chrono::steady_clock;

// Closes the descriptor it holds when it goes.
class OwnedFd {
  public:
    OwnedFd() = default;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() { Close(); }
    int& Fd() { return fd_; }
    int Get() const { return fd_; }
    // Setting -1 makes a second Close harmless. It also marks the pipe as finished for the loop,
    // and poll skips an entry with a negative descriptor.
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

bool MakePipe(OwnedFd& readEnd, OwnedFd& writeEnd) {
    int fds[2];
    // O_CLOEXEC keeps these descriptors out of the child. The dup2 file actions give it copies on
    // 1 and 2 without the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    readEnd.Fd() = fds[0];
    writeEnd.Fd() = fds[1];
    return true;
}

// Spawn attributes and file actions, released however the start ends.
struct SpawnSetup {
    posix_spawnattr_t Attributes;
    posix_spawn_file_actions_t Actions;
    SpawnSetup() {
        posix_spawnattr_init(&Attributes);
        posix_spawn_file_actions_init(&Actions);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Reads what is waiting on fd; false at its end or on a failure.
bool ReadSome(int fd, std::string& into, std::size_t most) {
    char buffer[65536];
    // The read is capped by most, so output past the cap is left unread. A most of 0 still asks
    // for one byte.
    const std::size_t room = most < sizeof buffer ? most : sizeof buffer;
    const ssize_t n = ::read(fd, buffer, room == 0 ? 1 : room);
    // EINTR and EAGAIN are not an end, so the pipe stays open.
    if (n < 0)
        return errno == EINTR || errno == EAGAIN;
    if (n == 0)
        return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& folder,
                         const ProcessLimits& limits) {
    ProcessResult result;
    const Clock::time_point start = Clock::now();
    auto elapsed = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // Only Reason is set; End keeps its default.
    if (args.empty() || args[0].empty()) {
        result.Reason = "no program given";
        return result;
    }

    OwnedFd outRead, outWrite, errRead, errWrite;
    if (!MakePipe(outRead, outWrite) || !MakePipe(errRead, errWrite)) {
        result.Reason = std::string("no pipe: ") + std::strerror(errno);
        return result;
    }
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.Actions, outWrite.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.Actions, errWrite.Get(), STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&setup.Actions, folder.c_str());
    // Its own process group, so that what it starts ends with it; the signals the caller
    // ignores (a closed pipe, for one) act as usual in the program.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (const int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&defaults, sig);
    sigemptyset(&none);
    // Group 0 makes the child's pid its group id, so kill(-pid) reaches everything in that group.
    posix_spawnattr_setpgroup(&setup.Attributes, 0);
    posix_spawnattr_setsigdefault(&setup.Attributes, &defaults);
    posix_spawnattr_setsigmask(&setup.Attributes, &none);
    posix_spawnattr_setflags(
        &setup.Attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        ::posix_spawnp(&pid, argv[0], &setup.Actions, &setup.Attributes, argv.data(), environ);
    // The parent's copies of the write ends must close, or the pipes would never reach their end.
    outWrite.Close();
    errWrite.Close();
    if (failed != 0) {
        // glibc reports a failed chdir or exec here, with the child already gone.
        result.End = failed == ENOENT || failed == EACCES || failed == ENOEXEC
                         ? ProcessEnd::NotFound
                         : ProcessEnd::CannotStart;
        // A folder that cannot be entered also gives ENOENT or EACCES. Checking the folder tells a
        // missing program apart from a missing folder.
        if (result.End == ProcessEnd::NotFound && ::access(folder.c_str(), X_OK) != 0)
            result.End = ProcessEnd::CannotStart;
        result.Reason = std::strerror(failed);
        result.Seconds = elapsed();
        return result;
    }

    // A limit of zero or less puts the deadline at start, so the first pass of the loop ends with
    // TimeLimit.
    const Clock::time_point deadline =
        start + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(limits.Seconds > 0 ? limits.Seconds : 0));
    bool ended = false;                   // ended and not yet reaped, so its group id stays its own
    ProcessEnd cut = ProcessEnd::Exited;  // Exited: not cut short
    std::string errors;
    auto killGroup = [pid] { ::kill(-pid, SIGKILL); };

    // The loop runs until both pipes are closed and the program's end has been seen.
    while (outRead.Get() >= 0 || errRead.Get() >= 0 || !ended) {
        if ((limits.Stop && limits.Stop->load()) || (limits.Checkpoint && limits.Checkpoint())) {
            cut = ProcessEnd::Stopped;
            break;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            cut = ProcessEnd::TimeLimit;
            break;
        }
        // Short waits, so that a stop and the end of the program are seen soon; a closed
        // pipe's entry is skipped by poll.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // Waits are at most 20 ms. Near the deadline it is the time left plus one; for example, 7
        // ms left gives a wait of 8.
        const int wait = static_cast<int>(left.count() < 20 ? left.count() + 1 : 20);
        pollfd fds[2] = {{outRead.Get(), POLLIN, 0}, {errRead.Get(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait);
        if (ready < 0 && errno != EINTR) {
            cut = ProcessEnd::CannotStart;
            result.Reason = std::string("poll: ") + std::strerror(errno);
            break;
        }
        if (ready > 0) {
            if (fds[0].revents != 0) {
                // One byte over the cap is let in, so overflow can be told apart from output
                // exactly at the cap. Example: cap 100 and 60 bytes held give room 41.
                const std::size_t room = limits.OutputCap + 1 - result.Output.size();
                if (!ReadSome(outRead.Get(), result.Output, room))
                    outRead.Close();
                if (result.Output.size() > limits.OutputCap) {
                    result.Output.resize(limits.OutputCap);
                    cut = ProcessEnd::OutputCap;
                    break;
                }
            }
            if (fds[1].revents != 0) {
                const std::size_t before = errors.size();
                if (!ReadSome(errRead.Get(), errors, std::size_t{65536}))
                    errRead.Close();
                // ErrorHead takes the first ErrorKept bytes ever read and never changes after
                // that.
                if (result.ErrorHead.size() < limits.ErrorKept)
                    result.ErrorHead.append(errors, before,
                                            limits.ErrorKept - result.ErrorHead.size());
                // errors is trimmed back to ErrorKept only when it passes twice that, so trimming
                // happens rarely.
                if (errors.size() > limits.ErrorKept * 2)
                    errors.erase(0, errors.size() - limits.ErrorKept);
            }
        }
        siginfo_t info{};
        // WNOWAIT leaves the child unreaped, so its pid, and with it the group id, cannot be
        // reused before killGroup runs.
        if (!ended &&
            ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid) {
            ended = true;
            // What it left running would hold the pipes open until the limit.
            killGroup();
        }
    }
    if (cut != ProcessEnd::Exited)
        killGroup();
    int status = 0;
    // This reaps the child, retrying when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.Seconds = elapsed();
    if (errors.size() > limits.ErrorKept)
        errors.erase(0, errors.size() - limits.ErrorKept);
    result.ErrorTail = std::move(errors);
    // A run cut short has no ExitStatus; the status from waitpid is ignored.
    if (cut != ProcessEnd::Exited) {
        result.End = cut;
        return result;
    }
    if (WIFSIGNALED(status)) {
        result.End = ProcessEnd::Signalled;
        result.ExitStatus = WTERMSIG(status);
    } else {
        result.End = ProcessEnd::Exited;
        result.ExitStatus = WEXITSTATUS(status);
    }
    return result;
}

#endif

}  // namespace velorith
