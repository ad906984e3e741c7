#include "batch/RunUndo.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "core/AtomicFileWriter.h"
#include "core/PathParts.h"
#include "core/Utf8Path.h"

namespace velorith {

namespace fs = std::filesystem;

namespace {

void Drop(const std::string& kept) {
    std::error_code ec;
    if (!kept.empty())
        fs::remove(PathFromUtf8(kept), ec);
}

}  // namespace

std::string KeepBeside(const std::string& path) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const std::string prefix =
        std::string(FolderPart(path)) + "." + std::string(FileNamePart(path)) + ".kept-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string kept = prefix;
        for (int i = 0; i < 6; ++i)
            kept += kLetters[random() % (sizeof kLetters - 1)];
        std::error_code ec;
        if (fs::exists(fs::symlink_status(PathFromUtf8(kept), ec)))
            continue;
        // A second name for the same file costs nothing; where the file system has no hard
        // links, a copy does the same.
        fs::create_hard_link(PathFromUtf8(path), PathFromUtf8(kept), ec);
        if (!ec)
            return kept;
        if (ec == std::errc::file_exists)
            continue;
        ec.clear();
        if (fs::copy_file(PathFromUtf8(path), PathFromUtf8(kept), fs::copy_options::none, ec) &&
            !ec)
            return kept;
        Drop(kept);
        if (ec != std::errc::file_exists)
            return {};
    }
    return {};
}

RunUndo::~RunUndo() {
    Keep();
}

void RunUndo::Prepare(const std::string& path, bool mayExist) {
    Finish(false);
    Entry entry{path, {}, false};
    if (!mayExist) {
        pending_ = std::move(entry);
        return;
    }
    // A link chain is written at its end: that is the file to keep and to put back.
    std::string target;
    if (ResolveLinkChain(path, target, nullptr))
        entry.Path = target;
    std::error_code ec;
    entry.Existed = fs::is_regular_file(PathFromUtf8(entry.Path), ec);
    if (entry.Existed)
        entry.Kept = KeepBeside(entry.Path);
    pending_ = std::move(entry);
}

void RunUndo::Finish(bool written) {
    if (!pending_)
        return;
    if (written)
        written_.push_back(std::move(*pending_));
    else
        Drop(pending_->Kept);
    pending_.reset();
}

UndoCounts RunUndo::Undo() {
    Finish(false);
    UndoCounts counts;
    for (auto entry = written_.rbegin(); entry != written_.rend(); ++entry) {
        std::error_code ec;
        if (!entry->Existed) {
            if (fs::remove(PathFromUtf8(entry->Path), ec) && !ec)
                ++counts.Deleted;
        } else if (!entry->Kept.empty()) {
            // One rename puts the old content back in place of the run's output.
            fs::rename(PathFromUtf8(entry->Kept), PathFromUtf8(entry->Path), ec);
            if (!ec)
                ++counts.Restored;
            else
                Drop(entry->Kept);
        }
    }
    written_.clear();
    return counts;
}

void RunUndo::Keep() {
    Finish(false);
    for (const Entry& entry : written_)
        Drop(entry.Kept);
    written_.clear();
}

}  // namespace velorith
