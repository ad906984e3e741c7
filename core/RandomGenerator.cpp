#include "core/RandomGenerator.h"

#include <chrono>

namespace velorith {

namespace {

constexpr std::uint32_t kMultiplier = 134775813u;
constexpr std::int64_t kMillisecondsPerDay = 24LL * 60 * 60 * 1000;

}  // namespace

std::uint32_t RandomGenerator::ClockSeed() {
    // The system clock counts from midnight UTC and leaves leap seconds out, so the remainder
    // of a whole day is the time of day.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    std::int64_t ofDay = sinceEpoch % kMillisecondsPerDay;
    if (ofDay < 0)
        ofDay += kMillisecondsPerDay;
    return static_cast<std::uint32_t>(ofDay);
}

std::uint32_t RandomGenerator::Draw(std::uint32_t n) {
    state_ = state_ * kMultiplier + 1u;  // unsigned arithmetic wraps modulo 2^32
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * n) >> 32);
}

}  // namespace velorith
