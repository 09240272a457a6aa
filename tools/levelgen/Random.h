// The level generator's own random numbers: SplitMix64 with a fixed seed per
// level, so the committed level files come out the same on every standard
// library and platform (the std distributions differ between them).
// Depends on nothing.
#pragma once

#include <cstdint>

namespace levelgen {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next();
  // In [0, 1), from the top 53 bits.
  double unit();
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
  bool chance(double probability) { return unit() < probability; }
  // -1 or +1, evenly.
  int sign() { return (next() >> 63) != 0 ? 1 : -1; }

 private:
  std::uint64_t state_;
};

// The seed of one attempt at one level: every level and every retry of it
// draws from its own stream.
std::uint64_t levelSeed(int levelNumber, int attempt);

}  // namespace levelgen
