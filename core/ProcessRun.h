#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace velorith {

// Runs a program without a shell, with a time limit and a cap on what it prints. Used to run a
// template's test command; the program gets no input (standard input is empty).

struct ProcessLimits {
    double Seconds = 10;                            // the whole run, a compile step included
    std::size_t OutputCap = std::size_t{16} << 20;  // most bytes of standard output read
    std::size_t ErrorKept = std::size_t{64} << 10;  // the end of standard error kept
    const std::atomic<bool>* Stop = nullptr;        // set by the caller to end the run early
    // Called every few hundredths of a second while the program runs (a window pumps its
    // events there); true ends the run as a stop.
    std::function<bool()> Checkpoint;
};

enum class ProcessEnd {
    Exited,        // ExitStatus holds its status
    Signalled,     // ExitStatus holds the signal's number
    NotFound,      // the program could not be found or executed
    CannotStart,   // no pipe, no process, or the folder is unusable: Reason says which
    TimeLimit,     // still running at the limit: ended with its process group
    OutputCap,     // printed more than the cap: ended with its process group
    Stopped,       // the caller's stop flag was set: ended with its process group
    NotSupported,  // this system has no way to run it here
};

struct ProcessResult {
    ProcessEnd End = ProcessEnd::CannotStart;
    int ExitStatus = 0;
    std::string Output;     // standard output, at most the cap
    std::string ErrorTail;  // the last bytes of standard error
    std::string ErrorHead;  // its first bytes (up to ErrorKept), where a compiler's first error is
    std::string Reason;     // the system's words for NotFound and CannotStart
    double Seconds = 0;     // from start to end
};

// Runs args[0] (looked up in PATH when it holds no "/") with the arguments args[1...] in
// folder, in a process group of its own, which is killed as a whole when the time limit, the
// output cap or a stop ends the run; a program that ends while its children hold its output
// open also ends them.
ProcessResult RunProcess(const std::vector<std::string>& args, const std::string& folder,
                         const ProcessLimits& limits);

}  // namespace velorith
