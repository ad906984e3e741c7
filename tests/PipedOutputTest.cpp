// The output whose buffers a thread of their own hands on: everything arrives, in order, and
// a consumer that fails neither hangs the producer nor goes unheard.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/PipedOutput.h"

using namespace velorith;

namespace {

// Writes a random mix of appends and room-and-advance writes, some larger than the buffers;
// returns what was written.
std::string WriteRandomly(ByteOutput& out, std::mt19937& rng, int writes) {
    std::string written;
    for (int k = 0; k < writes; ++k) {
        const std::size_t n = rng() % 7 == 0 ? rng() % 700 : rng() % 40;
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = static_cast<char>('a' + rng() % 26);
        if (rng() % 2 == 0) {
            out.Append(bytes);
        } else {
            char* at = out.Room(n + 16);
            std::memcpy(at, bytes.data(), n);
            out.Advance(n);
        }
        written += bytes;
    }
    return written;
}

}  // namespace

TEST(PipedOutputTest, TheConsumerGetsEveryByteInOrder) {
    struct Case {
        std::size_t Capacity;
        std::size_t Buffers;
        bool SlowConsumer;
        bool Threaded;
    };
    const Case cases[] = {{64, 2, false, true},   {64, 2, true, true},    {100, 3, false, true},
                          {1000, 4, true, true},  {4096, 8, false, true}, {64, 2, false, false},
                          {1000, 4, false, false}};
    std::mt19937 rng(41);
    for (const Case& c : cases) {
        std::string received;
        int handed = 0;
        PipedOutput out(
            [&](std::string_view bytes) {
                ++handed;
                received.append(bytes);
                if (c.SlowConsumer && handed % 5 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            },
            c.Capacity, c.Buffers, c.Threaded);
        const std::string written = WriteRandomly(out, rng, 3000);
        out.Flush();
        out.Close();
        ASSERT_EQ(received, written)
            << "capacity " << c.Capacity << " buffers " << c.Buffers << " threaded " << c.Threaded;
        EXPECT_GT(handed, 1);
    }
}

// Bytes gathered in another output are handed on in their place among this one's, without
// a copy: the other goes on with a buffer of this output's and can be filled again.
TEST(PipedOutputTest, HandedOnBytesArriveInTheirPlace) {
    for (const bool threaded : {true, false}) {
        SCOPED_TRACE(threaded);
        std::mt19937 rng(43);
        std::string received;
        PipedOutput out([&](std::string_view bytes) { received.append(bytes); }, 256, 3, threaded);
        ByteOutput side(OutputBuffer::Kept);
        std::string written;
        for (int round = 0; round < 200; ++round) {
            written += WriteRandomly(out, rng, 5);
            written += WriteRandomly(side, rng, round % 3 == 0 ? 0 : 20);
            out.HandOn(side);
            EXPECT_EQ(side.Size(), 0u);
        }
        out.Flush();
        out.Close();
        EXPECT_EQ(received, written);
    }
}

TEST(PipedOutputTest, WhatIsNotFlushedBeforeCloseIsNotHandedOn) {
    std::string received;
    PipedOutput out([&](std::string_view bytes) { received.append(bytes); }, 64, 2);
    out.Append(std::string(100, 'a'));
    out.Append("tail");
    out.Close();
    EXPECT_EQ(received, std::string(100, 'a'));
}

TEST(PipedOutputTest, AFailingConsumerIsReportedAtCloseAndTheProducerGoesOn) {
    for (const bool threaded : {true, false}) {
        int handed = 0;
        PipedOutput out(
            [&](std::string_view) {
                if (++handed == 3)
                    throw std::runtime_error("disk gone");
            },
            64, 2, threaded);
        std::mt19937 rng(42);
        WriteRandomly(out, rng, 2000);  // long past the failure: must not wait for ever
        out.Flush();
        EXPECT_THROW(out.Close(), std::runtime_error) << "threaded " << threaded;
        EXPECT_EQ(handed, 3) << "threaded " << threaded;
    }
}

TEST(PipedOutputTest, DroppedWithoutCloseItEndsItsThread) {
    std::string received;
    {
        PipedOutput out([&](std::string_view bytes) { received.append(bytes); }, 64, 2);
        for (int k = 0; k < 3; ++k)
            out.Append(std::string(50, 'x'));
    }
    EXPECT_EQ(received, std::string(100, 'x'));
}
