/*
 * Keeps the interrupt flag, which the signal or console handler sets and the run polls, and draws
 * progress on one redrawn line of standard error. StatusLine owns that line and limits how often
 * it is redrawn. CliBatchProgress turns the counts the batch reports into a bar and passes it to
 * StatusLine::Draw. Its Finish draws the last state and then clears the line.
 */
#include "cli/TerminalStatus.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "cli/CliCommon.h"
#include "core/FileQueries.h"

namespace velorith::cli {

namespace {

// Lock-free, so the signal handler may set it.
std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32
// Called in a thread of its own; the run stops at its next checkpoint and drops its output.
BOOL WINAPI OnConsoleStop(DWORD event) {
    // Other console events return FALSE, so they go on to the next handler.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    gInterrupted.store(true, std::memory_order_relaxed);
    return TRUE;
}

// A console that takes the escape sequences the line is redrawn with (Windows 10 and later);
// a file, a pipe or NUL (which _isatty calls a terminal) has no console mode.
bool IsEscapeConsole() {
    const HANDLE console = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails for a handle that is not a console, so the status line stays hidden
    // there.
    return ::_isatty(::_fileno(stderr)) && ::GetConsoleMode(console, &mode) &&
           ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}
#else
void OnInterrupt(int) {
    gInterrupted.store(true, std::memory_order_relaxed);
}
#endif

}  // namespace

void StopOnInterrupt() {
#ifdef _WIN32
    ::SetConsoleCtrlHandler(OnConsoleStop, TRUE);
#else
    // Without SA_RESTART, so a stop also ends a call that waits (a read of standard input).
    struct sigaction stop {};
    stop.sa_handler = OnInterrupt;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);
#endif
}

bool Interrupted() {
    return gInterrupted.load(std::memory_order_relaxed);
}

const std::atomic<bool>* InterruptFlag() {
    return &gInterrupted;
}

std::string ByteText(std::int64_t bytes) {
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // Example: 1536 bytes gives "1.5 KiB". The unit stops at TiB, so larger counts are shown as
    // large TiB values.
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

#ifdef _WIN32
StatusLine::StatusLine() : shown_(IsEscapeConsole()) {}
#else
StatusLine::StatusLine() : shown_(::isatty(::fileno(stderr)) == 1) {}
#endif

void StatusLine::Draw(const std::string& text, bool force) {
    if (!shown_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw always goes through, because drawn_ starts false.
    if (!force && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100))
        return;
    lastDraw_ = now;
    drawn_ = true;
    // "\r" returns to the start of the line and "\033[K" erases everything right of the cursor, so
    // a shorter text leaves no tail of the last one.
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
}

void StatusLine::Clear() {
    if (drawn_) {
        std::fputs("\r\033[K", stderr);
        drawn_ = false;
    }
}

void StatusLine::Print(const std::string& message) {
    Clear();
    PrintError(message);
}

// Quiet hides warnings only; Print itself still writes.
void StatusLine::Warn(const std::string& message) {
    if (!quiet_)
        Print("warning: " + message);
}

CliBatchProgress::CliBatchProgress(StatusLine& status, const FilesList& files)
    : status_(status), files_(files.size()), start_(std::chrono::steady_clock::now()) {
    // Sizes are read only when the line is shown, and a size below zero counts as 0.
    if (status_.Shown())
        for (std::size_t i = 0; i < files.size(); ++i)
            totalBytes_ += std::max<std::int64_t>(0, FileSizeOf(files.Row(i).InputPath()));
}

void CliBatchProgress::Finish(bool complete) {
    // An incomplete run keeps the last count the batch reported.
    if (complete)
        done_ = files_;
    Draw(true);
    status_.Clear();
}

void CliBatchProgress::Draw(bool force) {
    if (!status_.Shown())
        return;
    constexpr int kWidth = 24;
    // The share goes by bytes, capped at 1, else by files, else it is 1 when there are no files.
    // Example: 3 MiB of 8 MiB gives 0.375, so 9 of the 24 marks are filled.
    const double share = totalBytes_ > 0 ? std::min(1.0, static_cast<double>(bytes_) / totalBytes_)
                                         : (files_ ? static_cast<double>(done_) / files_ : 1.0);
    const int filled = static_cast<int>(share * kWidth);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_)
            .count();
    char tail[128];
    // The tail reads like "] 2/5 files  3.0 MiB / 8.0 MiB  1:05".
    std::snprintf(tail, sizeof tail, "] %zu/%zu files  %s / %s  %lld:%02lld", done_, files_,
                  ByteText(bytes_).c_str(), ByteText(totalBytes_).c_str(),
                  static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    status_.Draw("[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + tail, force);
}

}  // namespace velorith::cli
