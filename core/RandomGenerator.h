#pragma once

#include <cstdint>

namespace velorith {

// The program's one pseudo-random source: a 32-bit linear congruential generator. The main
// window owns one instance and passes it to whatever draws; tests set its state to replay runs.
class RandomGenerator {
  public:
    explicit RandomGenerator(std::uint32_t state = 0) : state_(state) {}

    // A generator seeded the way the program starts: from the clock (see ClockSeed).
    static RandomGenerator SeededFromClock() { return RandomGenerator(ClockSeed()); }

    // Milliseconds since midnight of the current UTC time (0 to 86399999).
    static std::uint32_t ClockSeed();

    // Advances the state, then yields a number in 0..n-1 (0 when n is 0): the upper 32 bits of
    // the new state times n, so every value below n is about equally likely.
    std::uint32_t Draw(std::uint32_t n);

    std::uint32_t State() const { return state_; }
    void SetState(std::uint32_t state) { state_ = state; }

  private:
    std::uint32_t state_;
};

}  // namespace velorith
