/*
 * Hands the bytes that ByteOutput gathers to a consumer. Without a thread they are consumed
 * directly on the producer's thread. Otherwise each full buffer is traded for a free one and
 * queued for Run, which consumes buffers in order and returns them to free_. made_ and most_ bound
 * how many buffers exist, so TakeFree blocks the producer while all of them are queued. A consumer
 * failure is stored in failure_, clears the queue and wakes the producer; later bytes are dropped,
 * and Close rethrows the failure.
 */
#include "core/PipedOutput.h"

#include <system_error>
#include <utility>

namespace velorith {

PipedOutput::PipedOutput(Consumer consume, std::size_t capacity, std::size_t buffers, bool threaded)
    : ByteOutput(OutputBuffer::Drained, capacity),
      consume_(std::move(consume)),
      capacity_(capacity),
      most_(buffers < 2 ? 2 : buffers) {
    Reserve(capacity);
    if (!threaded)
        return;
    try {
        thread_ = std::thread(&PipedOutput::Run, this);
        threaded_ = true;
    } catch (const std::system_error&) {
        // Out of threads: the conversion still runs, on one.
    }
}

PipedOutput::~PipedOutput() {
    Join();
}

void PipedOutput::Close() {
    Join();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

void PipedOutput::Join() {
    if (!thread_.joinable()) {
        // Without a thread nothing else reads closing_, so no lock is needed. Drain drops any
        // bytes from then on.
        closing_ = true;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool PipedOutput::TakeFree(std::unique_lock<std::mutex>& lock, Buffer& next) {
    // made_ starts at 1 for the buffer being filled. With most_ 4, three more are made, and after
    // that the producer waits.
    if (free_.empty() && made_ < most_) {
        ++made_;
        next.Data.reset(new char[capacity_]);
        next.Capacity = capacity_;
        return true;
    }
    // Waking on failure_ too keeps the producer from waiting forever once Run has returned.
    changed_.wait(lock, [this] { return !free_.empty() || failure_; });
    if (failure_)
        return false;
    next = std::move(free_.back());
    free_.pop_back();
    return true;
}

void PipedOutput::Queue(Buffer next) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(std::move(next));
    }
    changed_.notify_all();
}

void PipedOutput::Drain(std::string_view bytes) {
    if (!threaded_) {
        if (failure_ || closing_)
            return;
        try {
            consume_(bytes);
        } catch (...) {
            failure_ = std::current_exception();
        }
        return;
    }
    Buffer next;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // After the consumer failed, or once closed, the bytes go nowhere.
        if (failure_ || closing_ || !TakeFree(lock, next))
            return;
    }
    // The bytes are this output's own buffer (Flush drains it): it goes on whole.
    TradeBuffer(next.Data, next.Capacity, next.Used);
    Queue(std::move(next));
}

void PipedOutput::HandOn(ByteOutput& other) {
    Flush();
    // With nothing in other, no empty buffer is queued.
    if (other.Size() == 0)
        return;
    if (!threaded_) {
        Drain(std::string_view(other.Data(), other.Size()));
        other.Clear();
        return;
    }
    Buffer next;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (failure_ || closing_ || !TakeFree(lock, next)) {
            // After a failure or a close, other's bytes are dropped rather than left in it.
            other.Clear();
            return;
        }
    }
    other.TradeBuffer(next.Data, next.Capacity, next.Used);
    Queue(std::move(next));
}

void PipedOutput::Run() {
    while (true) {
        Buffer buffer;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !queued_.empty() || closing_; });
            // The queue is empty here only when closing, so every queued buffer is consumed before
            // the thread ends.
            if (queued_.empty())
                return;
            buffer = std::move(queued_.front());
            queued_.pop_front();
        }
        try {
            consume_(std::string_view(buffer.Data.get(), buffer.Used));
        } catch (...) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                failure_ = std::current_exception();
                // Nothing queued after a failed buffer is consumed. Those buffers do not return to
                // free_, so a waiting TakeFree is woken by failure_.
                queued_.clear();
            }
            changed_.notify_all();
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(std::move(buffer));
        }
        changed_.notify_all();
    }
}

}  // namespace velorith
