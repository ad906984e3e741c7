#include "core/ParallelStatements.h"

#include <string_view>
#include <utility>

namespace velorith {

ParallelStatements::ParallelStatements(const ScriptTemplate& script, PipedOutput& output,
                                       ConversionHost& host, std::size_t lineLimit)
    : output_(output),
      lead_(script, output, &host, lineLimit),
      helper_(script, side_, &host, lineLimit),
      thread_(&ParallelStatements::Help, this) {}

ParallelStatements::~ParallelStatements() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quitting_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ParallelStatements::Help() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return (busy_ && partBegin_) || quitting_; });
        if (quitting_)
            return;
        const char* const begin = partBegin_;
        const char* const end = partEnd_;
        partBegin_ = nullptr;
        lock.unlock();
        bool written = false;
        std::exception_ptr failure;
        try {
            // What a part can become, so the buffer grows once at most.
            side_.Reserve(2 * static_cast<std::size_t>(end - begin) + (std::size_t{64} << 10));
            written = helper_.Feed(begin, end);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        partWritten_ = written;
        failure_ = failure;
        busy_ = false;
        changed_.notify_all();
    }
}

bool ParallelStatements::AwaitHelper() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return partWritten_;
}

bool ParallelStatements::Feed(const char* p, const char* end) {
    // The helper's part: from a break past the middle to the last break of the piece. This
    // thread has just read the piece (looking for a NUL), so it takes the larger share.
    const std::string_view piece(p, static_cast<std::size_t>(end - p));
    const std::size_t last = piece.rfind('\n');
    if (last == std::string_view::npos)
        return lead_.Feed(p, end);
    const char* const tail = p + last + 1;
    const char* const middle = p + piece.find('\n', last * 5 / 8) + 1;
    if (middle == tail)
        return lead_.Feed(p, end);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        partBegin_ = middle;
        partEnd_ = tail;
        busy_ = true;
    }
    changed_.notify_all();
    bool led = false;
    try {
        led = lead_.Feed(p, middle);
    } catch (...) {
        // The helper is done with the text before it goes; this failure is the one told.
        try {
            AwaitHelper();
        } catch (...) {
        }
        side_.Clear();
        throw;
    }
    const bool helped = AwaitHelper();
    if (!led || !helped) {
        side_.Clear();
        return false;
    }
    output_.HandOn(side_);
    return lead_.Feed(tail, end);
}

}  // namespace velorith
