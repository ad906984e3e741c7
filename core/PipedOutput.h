#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "core/ByteStreams.h"

namespace velorith {

// A draining output whose full buffers a thread of its own hands to a consumer, in order,
// while the producer goes on filling the next one: the two halves of a long conversion then
// run on two cores. The buffers are handed over whole, not copied; at most a few are under
// way, so the producer waits when the consumer falls behind.
class PipedOutput : public ByteOutput {
  public:
    using Consumer = std::function<void(std::string_view)>;

    // Without threaded (or when the system gives no thread), each buffer is consumed as it is
    // handed on, on the producer's thread.
    static constexpr std::size_t kDefaultCapacity = std::size_t{512} << 10;
    static constexpr std::size_t kDefaultBuffers = 4;
    explicit PipedOutput(Consumer consume, std::size_t capacity = kDefaultCapacity,
                         std::size_t buffers = kDefaultBuffers, bool threaded = true);
    ~PipedOutput() override;

    // Waits until the consumer has had every buffer handed on so far (Flush hands on the last
    // one) and ends the thread; throws what the consumer threw. Nothing is handed on after.
    void Close();

    // Hands on what was gathered here, then the bytes gathered in other, without copying
    // them: other goes on with a buffer of this output's.
    void HandOn(ByteOutput& other);

  protected:
    void Drain(std::string_view bytes) override;

  private:
    struct Buffer {
        std::unique_ptr<char[]> Data;
        std::size_t Capacity = 0;
        std::size_t Used = 0;
    };

    void Run();
    void Join();
    // A buffer to fill: a free one, a new one while there may be more, or the next one the
    // consumer frees. False after the consumer failed.
    bool TakeFree(std::unique_lock<std::mutex>& lock, Buffer& next);
    void Queue(Buffer next);

    Consumer consume_;
    std::size_t capacity_;
    std::size_t most_;      // buffers under way at most, the one being filled included
    std::size_t made_ = 1;  // buffers made so far, the one being filled included
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Buffer> queued_;  // handed on, in order
    std::vector<Buffer> free_;   // consumed, to be filled again
    bool closing_ = false;
    bool threaded_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace velorith
