#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/ByteBlocks.h"
#include "core/ByteStreams.h"
#include "core/ConversionHost.h"
#include "core/StreamConversion.h"
#include "core/TextScan.h"

namespace velorith {

// Gathers the text it is fed with every line ending in one CR LF pair, a last line without a
// break included: the form the clean-up works on. Runs of lines that already end so go in
// whole.
class LineJoiner {
  public:
    explicit LineJoiner(ByteOutput& output) : output_(output) {}

    void Feed(const char* p, const char* end) {
        if (pendingCr_ && p < end) {
            pendingCr_ = false;
            if (*p == '\n')
                ++p;
        }
        while (p < end) {
            const char* q = FindLoneBreak(p, end);
            if (q > p) {
                output_.Append(p, q);
                endsLine_ = q[-1] == '\n';
            }
            if (q == end)
                break;
            // A lone CR or LF becomes a pair; a CR that ends the piece may have its LF next.
            output_.Append("\r\n");
            endsLine_ = true;
            p = q + 1;
            if (*q == '\r' && p == end)
                pendingCr_ = true;
        }
    }

    void Finish() {
        if (!endsLine_ && output_.Size() > 0)
            output_.Append("\r\n");
    }

  private:
    ByteOutput& output_;
    bool pendingCr_ = false;
    bool endsLine_ = false;
};

// Moves the host's bar by the share of the input read so far, on a scale to 95 but not beyond
// 94: the end of the conversion reports 95 and 100. Reports only a changed percent: one per piece
// at most, so a large file costs a hundred reports, and the window paints the bar at its next pump.
class ReadShare {
  public:
    ReadShare(ConversionHost& host, std::int64_t size)
        : target_(size > 0 ? host.Progress() : nullptr),
          size_(size > 0 ? static_cast<std::uint64_t>(size) : 0) {
        Report(0);
    }

    void Add(std::size_t bytes) {
        if (!target_)
            return;
        read_ += bytes;
        const std::uint64_t share = std::min(read_, size_) * kReadShareScale / size_;
        Report(static_cast<int>(std::min<std::uint64_t>(share, kReadShareScale - 1)));
    }

  private:
    static constexpr std::uint64_t kReadShareScale = 95;

    void Report(int position) {
        if (!target_ || position == shown_)
            return;
        shown_ = position;
        target_->SetPosition(position);
        target_->RefreshPercentLabels();
    }

    ProgressTarget* target_;
    std::uint64_t size_;
    std::uint64_t read_ = 0;
    int shown_ = -1;
};

// Reads source piece by piece into one buffer and hands each piece to feed, up to the first
// NUL. Returns false when a read failed or feed said stop (result tells which).
template <typename Feed>
bool ReadPieces(ByteSource& source, std::size_t chunkSize, StreamResult& result, Feed feed) {
    const std::int64_t hint = source.SizeHint();
    // One byte more than the expected size tells the end in a single read.
    std::size_t size = chunkSize;
    if (hint >= 0 && static_cast<std::uint64_t>(hint) < chunkSize)
        size = static_cast<std::size_t>(hint) + 1;
    // Made at the first read: a source that hands its bytes over in place needs none.
    std::unique_ptr<char[]> buffer;
    std::size_t offset = 0;
    // The first two bytes, which may come in separate reads, tell a UTF-16 byte-order mark.
    std::string head;
    // The text ends at its end or first NUL: bytes handed over in place must have stayed as
    // they were (a mapped file may have been shortened, and what went reads as NULs).
    auto ended = [&] {
        const bool intact = source.WholeBytesIntact();
        source.Release();
        if (!intact)
            result.Outcome = StreamOutcome::ReadFailed;
        return intact;
    };
    while (true) {
        std::string_view piece;
        if (!source.NextInPlace(size, piece)) {
            if (!buffer)
                buffer.reset(new char[size]);
            const std::ptrdiff_t got = source.Read(buffer.get(), size);
            if (got < 0) {
                result.Outcome = StreamOutcome::ReadFailed;
                return false;
            }
            piece = std::string_view(buffer.get(), static_cast<std::size_t>(got));
        }
        if (piece.empty())
            return ended();
        std::size_t n = piece.size();
        if (head.size() < 2) {
            head.append(piece.data(), std::min<std::size_t>(n, 2 - head.size()));
            result.Utf16Mark = StartsWithUtf16Mark(head);
        }
        const void* nul = std::memchr(piece.data(), '\0', n);
        if (nul) {
            n = static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data());
            result.TextEnd = offset + n;
        }
        if (!feed(piece.data(), piece.data() + n)) {
            result.Outcome = StreamOutcome::Stopped;
            return false;
        }
        if (nul)
            return ended();
        offset += n;
    }
}

}  // namespace velorith
