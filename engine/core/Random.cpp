/*
 * Advances a 64-bit state by a multiply and an add, and scrambles the state from before the step
 * into each output, so equal seeds and equal call order give equal numbers.
 */
#include "engine/core/Random.h"

namespace engine {

void Random::setSeed(uint64_t seed) {
  state_ = 0;
  // An odd increment is needed for the full 2^64 period.
  increment_ = (seed << 1u) | 1u;
  nextU32();
  state_ += seed;
  nextU32();
}

uint32_t Random::nextU32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns a left shift of 32, undefined when rot is 0, into 0.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
  return static_cast<float>(nextU32() >> 8) / 16777215.0f;
}

float Random::range(float min, float max) {
  return min + (max - min) * value();
}

}  // namespace engine
