#include "batch/RunUndo.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/AtomicFileWriter.h"
#include "core/FileQueries.h"
#include "core/PathParts.h"
#include "core/Utf8Path.h"

namespace velorith {

namespace fs = std::filesystem;

namespace {

KeepStep gKeepStep = &KeepBeside;

void Drop(const std::string& kept) {
    std::error_code ec;
    if (!kept.empty())
        fs::remove(PathFromUtf8(kept), ec);
}

}  // namespace

std::vector<std::string> FindKeptCopies(const std::vector<std::string>& folders) {
    static constexpr std::string_view kPrefix = ".vlr-kept-";
    std::vector<std::string> found;
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        if (!seen.insert(folder).second)
            continue;
        std::error_code ec;
        fs::directory_iterator entries(PathFromUtf8(folder.empty() ? "." : folder), ec);
        for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
            const std::string name = Utf8FromPath(entries->path().filename());
            // Only a name the keeping step can make: six letters or digits after the prefix.
            if (name.size() == kPrefix.size() + 6 && name.starts_with(kPrefix) &&
                fs::is_regular_file(entries->symlink_status(ec)))
                found.push_back(folder + name);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

KeepStep ReplaceKeepStep(KeepStep step) {
    const KeepStep previous = gKeepStep;
    gKeepStep = step ? step : &KeepBeside;
    return previous;
}

std::string KeepBeside(const std::string& path) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    // Short whatever the output's name: a 255-byte name still has a kept copy.
    const std::string prefix = std::string(FolderPart(path)) + ".vlr-kept-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::string kept = prefix;
        for (int i = 0; i < 6; ++i)
            kept += kLetters[random() % (sizeof kLetters - 1)];
        std::error_code ec;
        if (fs::exists(fs::symlink_status(PathFromUtf8(kept), ec)))
            continue;
        // A second name for the same file costs nothing; where the file system has no hard
        // links (or refuses them), a copy does the same.
        fs::create_hard_link(PathFromUtf8(path), PathFromUtf8(kept), ec);
        if (!ec)
            return kept;
        if (ec == std::errc::file_exists)
            continue;
        ec.clear();
        if (fs::copy_file(PathFromUtf8(path), PathFromUtf8(kept), fs::copy_options::none, ec) &&
            !ec)
            return kept;
        if (ec != std::errc::file_exists) {
            Drop(kept);  // a copy cut short by a full disk
            return {};
        }
    }
    return {};
}

RunUndo::~RunUndo() {
    Keep();
}

std::optional<RunUndo::Identity> RunUndo::IdentityOf(const std::string& path) {
#ifndef _WIN32
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                    static_cast<std::uint64_t>(st.st_size),
                    static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
#else
    std::error_code ec;
    const fs::path file = PathFromUtf8(path);
    if (!fs::is_regular_file(fs::symlink_status(file, ec)))
        return std::nullopt;
    const auto size = fs::file_size(file, ec);
    if (ec)
        return std::nullopt;
    const auto modified = fs::last_write_time(file, ec);
    if (ec)
        return std::nullopt;
    return Identity{0, 0, static_cast<std::uint64_t>(size),
                    static_cast<std::int64_t>(modified.time_since_epoch().count())};
#endif
}

bool RunUndo::Prepare(const std::string& path, bool mayExist) {
    Finish(false);
    Entry entry{path, {}, false, std::nullopt};
    if (!mayExist) {
        pending_ = std::move(entry);
        return true;
    }
    // A link chain is written at its end: that is the file to keep and to put back.
    std::string target;
    if (ResolveLinkChain(path, target, nullptr))
        entry.Path = target;
    entry.Existed = IsExistingFile(entry.Path);  // past the path limit too
    if (entry.Existed) {
        entry.Kept = gKeepStep(entry.Path);
        if (entry.Kept.empty())
            return false;
    }
    pending_ = std::move(entry);
    return true;
}

void RunUndo::PrepareWithoutCopy(const std::string& path) {
    Finish(false);
    std::string target;
    pending_ =
        Entry{ResolveLinkChain(path, target, nullptr) ? target : path, {}, true, std::nullopt};
}

void RunUndo::Finish(bool written) {
    if (!pending_)
        return;
    if (written) {
        pending_->Written = IdentityOf(pending_->Path);
        written_.push_back(std::move(*pending_));
    } else {
        Drop(pending_->Kept);
    }
    pending_.reset();
}

UndoCounts RunUndo::Undo() {
    Finish(false);
    UndoCounts counts;
    for (auto entry = written_.rbegin(); entry != written_.rend(); ++entry) {
        // A file put there after the run (by the user, or anyone) is not the run's to undo.
        const bool stillTheRuns = entry->Written && IdentityOf(entry->Path) == entry->Written;
        std::error_code ec;
        if (!entry->Existed) {
            if (stillTheRuns && fs::remove(PathFromUtf8(entry->Path), ec) && !ec)
                ++counts.Deleted;
            else
                ++counts.Left;
        } else if (entry->Kept.empty()) {
            ++counts.WithoutCopy;
        } else {
            // One rename puts the old content back in place of the run's output.
            if (stillTheRuns)
                fs::rename(PathFromUtf8(entry->Kept), PathFromUtf8(entry->Path), ec);
            if (stillTheRuns && !ec)
                ++counts.Restored;
            else
                counts.NotRestored.push_back({entry->Path, entry->Kept});  // the only copy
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
