#include "tools/levelgen/Random.h"

namespace levelgen {

std::uint64_t Random::next() {
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Random::unit() {
  return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

std::uint64_t levelSeed(int levelNumber, int attempt) {
  // Mixed once so that neighbouring levels do not start on neighbouring states.
  Random mix(0x6C65766C6E656F6Eull ^ (static_cast<std::uint64_t>(levelNumber) << 32) ^
             static_cast<std::uint64_t>(attempt));
  return mix.next();
}

}  // namespace levelgen
