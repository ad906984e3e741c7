#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace velorith {

// Bytes to convert, handed over a piece at a time.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to room bytes into at: how many were read (0 at the end), or -1 on failure.
    virtual std::ptrdiff_t Read(char* at, std::size_t room) = 0;
    // The number of bytes expected, or -1 when unknown: only sizes the buffers.
    virtual std::int64_t SizeHint() const { return -1; }
    // Called once no more bytes are wanted (the end or a NUL was reached), before the output
    // is committed: a file lets go of its file, which Windows cannot replace while it is open
    // (and the input may be its own output).
    virtual void Release() {}
    // All the bytes at once where they can be had in place, without reading them (a mapped
    // file, bytes already in memory); empty otherwise, and after a read. Valid until Release.
    virtual std::string_view WholeBytes() { return {}; }
    // False when the whole bytes did not stay as they were while in use (a mapped file was
    // shortened by another program): what was made of them is of no use. The same for the
    // pieces NextInPlace gave.
    virtual bool WholeBytesIntact() { return true; }
    // The next piece, of at most most bytes, where the source can hand it over in place
    // without a copy (a window of a mapped file): valid until the next call or Release; empty
    // at the end. False where it cannot (or no longer can): the rest is then read with Read.
    virtual bool NextInPlace(std::size_t, std::string_view&) { return false; }
};

// Bytes given whole in memory, handed over in pieces of at most a given size.
class MemoryByteSource : public ByteSource {
  public:
    explicit MemoryByteSource(std::string_view bytes) : rest_(bytes) {}
    std::ptrdiff_t Read(char* at, std::size_t room) override {
        const std::size_t n = room < rest_.size() ? room : rest_.size();
        if (n > 0)
            std::memcpy(at, rest_.data(), n);
        rest_.remove_prefix(n);
        return static_cast<std::ptrdiff_t>(n);
    }
    std::int64_t SizeHint() const override { return static_cast<std::int64_t>(rest_.size()); }
    std::string_view WholeBytes() override {
        return rest_.size() == whole_ ? rest_ : std::string_view();
    }

  private:
    std::string_view rest_;
    std::size_t whole_ = rest_.size();
};

// What an output does with its buffer once it is full.
enum class OutputBuffer {
    Drained,  // hands the bytes on (Drain) and fills the buffer again
    Kept,     // grows the buffer and keeps everything
};

// Output bytes gathered in one reused buffer, drained or kept (OutputBuffer).
class ByteOutput {
  public:
    // capacity: the size of the buffer a draining output hands on.
    explicit ByteOutput(OutputBuffer buffer, std::size_t capacity = std::size_t{1} << 20)
        : drains_(buffer == OutputBuffer::Drained), target_(capacity) {}
    virtual ~ByteOutput() = default;
    ByteOutput(const ByteOutput&) = delete;
    ByteOutput& operator=(const ByteOutput&) = delete;

    void Append(std::string_view bytes) {
        if (bytes.size() > capacity_ - used_)
            MakeRoom(bytes.size());
        if (!bytes.empty())
            std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void Append(const char* from, const char* to) {
        Append(std::string_view(from, static_cast<std::size_t>(to - from)));
    }
    // Appends bytes; a draining output hands a large piece on as it is rather than copy it
    // into its buffer.
    void AppendLarge(std::string_view bytes) {
        if (drains_ && bytes.size() >= kLargePiece) {
            Flush();
            Drain(bytes);
        } else {
            Append(bytes);
        }
    }
    // Room for at least bytes more at the returned place; Advance then counts what was put
    // there (it may be less than asked: the rest is written over later).
    char* Room(std::size_t bytes) {
        if (bytes > capacity_ - used_)
            MakeRoom(bytes);
        return buffer_.get() + used_;
    }
    void Advance(std::size_t bytes) { used_ += bytes; }
    // Makes room for bytes more before they are appended: a keeping output then grows no
    // more while it stays within them; a draining one never goes past its full size.
    void Reserve(std::size_t bytes) {
        if (drains_ && used_ + bytes > target_)
            bytes = target_ > used_ ? target_ - used_ : 0;
        if (bytes > capacity_ - used_)
            Grow(used_ + bytes);
    }
    // Hands everything gathered so far on (a keeping output keeps it).
    void Flush() {
        if (drains_ && used_ > 0) {
            Drain(std::string_view(buffer_.get(), used_));
            used_ = 0;
        }
    }
    // What is gathered and not yet handed on.
    char* Data() { return buffer_.get(); }
    std::size_t Size() const { return used_; }
    void Clear() { used_ = 0; }
    // Gives the buffer away with what it holds (data, its capacity and used bytes), without a
    // copy, and goes on with the empty one given in its place: a Drain that hands its full
    // buffer on, or another output taking this one's bytes.
    void TradeBuffer(std::unique_ptr<char[]>& data, std::size_t& capacity, std::size_t& used) {
        std::swap(buffer_, data);
        std::swap(capacity_, capacity);
        used = used_;
        used_ = 0;
    }

  protected:
    virtual void Drain(std::string_view) {}

  private:
    static constexpr std::size_t kLargePiece = std::size_t{64} << 10;

    void MakeRoom(std::size_t bytes) {
        // A draining buffer grows up to its full size first, then is handed on when full.
        if (drains_ && capacity_ >= target_)
            Flush();
        if (bytes > capacity_ - used_) {
            std::size_t want = capacity_ * 2 < 4096 ? 4096 : capacity_ * 2;
            if (drains_ && want > target_)
                want = target_;
            if (want < used_ + bytes)
                want = used_ + bytes;
            Grow(want);
        }
    }
    void Grow(std::size_t capacity) {
        // Not zero-filled: only the pages written to cost memory.
        std::unique_ptr<char[]> bigger(new char[capacity]);
        if (used_ > 0)
            std::memcpy(bigger.get(), buffer_.get(), used_);
        buffer_ = std::move(bigger);
        capacity_ = capacity;
    }

    bool drains_;
    std::size_t target_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// A keeping output, for tests and for texts built in memory.
class KeptBytes : public ByteOutput {
  public:
    KeptBytes() : ByteOutput(OutputBuffer::Kept) {}
    std::string_view View() { return {Data(), Size()}; }
};

// A draining output that drops what it is given: a conversion whose output cannot be opened
// still runs.
class DroppedBytes : public ByteOutput {
  public:
    DroppedBytes() : ByteOutput(OutputBuffer::Drained, 1 << 16) {}
};

}  // namespace velorith
