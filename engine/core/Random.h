// Seedable uniform random numbers. Our own generator (PCG32) rather than
// <random>'s distributions, whose output differs between standard libraries:
// a seeded run must play the same on desktop, phone and browser builds.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { setSeed(seed); }

  void setSeed(uint64_t seed);
  uint32_t nextU32();
  // Uniform in [0, 1].
  float value();
  // Uniform in [min, max], both ends included.
  float range(float min, float max);

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace engine
