#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/FilesList.h"
#include "batch/FolderScan.h"

namespace velorith::cli {

// Sets the stop flag on Ctrl+C and on a request to end.
void StopOnInterrupt();
// True once an interrupt came in.
bool Interrupted();
// The flag Interrupted reads.
const std::atomic<bool>* InterruptFlag();

// A byte count for people: "512 B", "1.5 KiB".
std::string ByteText(std::int64_t bytes);

// One status line on standard error, redrawn in place, when standard error is a terminal;
// nothing at all otherwise. Messages printed meanwhile clear the line first.
class StatusLine {
  public:
    StatusLine();

    bool Shown() const { return shown_; }
    // Quiet: no status line and no warnings; failures are still printed.
    void SetQuiet() {
        quiet_ = true;
        shown_ = false;
    }
    // Prints "warning: " and message, unless quiet.
    void Warn(const std::string& message);
    // Draws text unless the last draw was less than a tenth of a second ago (or force).
    void Draw(const std::string& text, bool force = false);
    void Clear();
    void Print(const std::string& message);

  private:
    bool shown_;
    bool drawn_ = false;
    bool quiet_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// Folder scans: the count of listed files as the status line, a stop on Ctrl+C.
class CliScanHost : public FolderScanHost {
  public:
    explicit CliScanHost(StatusLine& status) : status_(status) {}
    void ProcessPendingEvents() override {}
    bool StopRequested() const override { return Interrupted(); }
    void ShowListCount(const std::string& text) override { status_.Draw(text); }

  private:
    StatusLine& status_;
};

// The progress dialog of a batch on the command line: a bar of the bytes converted, the files
// done of all, and the time taken, on the status line; failures printed as they happen.
class CliBatchProgress : public BatchProgress {
  public:
    CliBatchProgress(StatusLine& status, const FilesList& files);

    void ProcessPendingEvents() override { Draw(false); }
    bool StopRequested() const override { return Interrupted(); }
    ProgressTarget* Progress() override { return nullptr; }
    void SetCaption(const std::string&) override {}
    void SetInputLabel(const std::string&) override {}
    void SetOutputLabel(const std::string&) override {}
    ProgressTarget& OverallBar() override { return overall_; }
    void RefreshPercentLabels() override {}
    void FileReached(std::size_t row, std::int64_t size) override {
        done_ = row;
        bytes_ += size;
    }
    void WorkDone(std::size_t rows, std::int64_t bytes) override {
        done_ = rows;
        bytes_ = bytes;
    }
    void FileFailed(const BatchFailure& failure) override {
        status_.Print(failure.Path + ": " + EnglishFailureReason(failure.Kind, failure.Cause));
    }
    void FileCut(const std::string& path, const TextEndNotice& notice) override {
        status_.Warn(path + ": " + TextEndWarning(notice, UiStrings()));
    }
    void FileWritten(const std::string& input, const std::string& output) override {
        if (Verbose)
            status_.Print(input + " -> " + output);
        if (Written)
            Written->emplace_back(input, output);
    }
    void FileSkipped(const std::string& input, const std::string& output) override {
        // Without --skip-existing the existing output was reported already.
        if (Verbose && QuietSkips)
            status_.Print(input + ": passed over; " + output + " exists");
    }
    // The last state, then the line is cleared for the summary.
    void Finish(bool complete);

    bool Verbose = false;     // one line per file converted or passed over
    bool QuietSkips = false;  // existing outputs are passed over without a report
    // When set, each input written and its output are added (a watch knows its outputs so).
    std::vector<std::pair<std::string, std::string>>* Written = nullptr;

  private:
    void Draw(bool force);

    StatusLine& status_;
    std::size_t files_;
    std::size_t done_ = 0;
    std::int64_t bytes_ = 0;
    std::int64_t totalBytes_ = 0;
    std::chrono::steady_clock::time_point start_;
    ProgressBarState overall_;
};

}  // namespace velorith::cli
