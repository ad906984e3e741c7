#include "cli/TerminalStatus.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "cli/CliCommon.h"
#include "core/FileIo.h"

namespace velorith::cli {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
    gInterrupted = 1;
}

}  // namespace

void StopOnInterrupt() {
    // Without SA_RESTART, so a stop also ends a call that waits (a read of standard input).
    struct sigaction stop {};
    stop.sa_handler = OnInterrupt;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);
}

bool Interrupted() {
    return gInterrupted != 0;
}

std::string ByteText(std::int64_t bytes) {
    const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024.0 && unit < 4) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

StatusLine::StatusLine() : shown_(::isatty(::fileno(stderr)) == 1) {}

void StatusLine::Draw(const std::string& text, bool force) {
    if (!shown_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100))
        return;
    lastDraw_ = now;
    drawn_ = true;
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

CliBatchProgress::CliBatchProgress(StatusLine& status, const FilesList& files)
    : status_(status), files_(files.size()), start_(std::chrono::steady_clock::now()) {
    if (status_.Shown())
        for (std::size_t i = 0; i < files.size(); ++i)
            totalBytes_ += std::max<std::int64_t>(0, FileSizeOf(files.Row(i).InputPath()));
}

void CliBatchProgress::Finish(bool complete) {
    if (complete)
        done_ = files_;
    Draw(true);
    status_.Clear();
}

void CliBatchProgress::Draw(bool force) {
    if (!status_.Shown())
        return;
    constexpr int kWidth = 24;
    const double share = totalBytes_ > 0 ? std::min(1.0, static_cast<double>(bytes_) / totalBytes_)
                                         : (files_ ? static_cast<double>(done_) / files_ : 1.0);
    const int filled = static_cast<int>(share * kWidth);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_)
            .count();
    char tail[128];
    std::snprintf(tail, sizeof tail, "] %zu/%zu files  %s / %s  %lld:%02lld", done_, files_,
                  ByteText(bytes_).c_str(), ByteText(totalBytes_).c_str(),
                  static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    status_.Draw("[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + tail, force);
}

}  // namespace velorith::cli
