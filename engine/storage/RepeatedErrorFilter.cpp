/*
 * Counts each kind of error and passes a line on only when its count is a power of ten.
 */
#include "engine/storage/RepeatedErrorFilter.h"

namespace engine::storage {

namespace {

bool isPowerOfTen(uint64_t n) {
  while (n >= 10 && n % 10 == 0) n /= 10;
  // 1 passes without looping; 20 stops at 2 and fails.
  return n == 1;
}

}  // namespace

void RepeatedErrorFilter::report(const std::string& kind, const std::string& line, const Sink& sink) {
  const uint64_t count = ++counts_[kind];
  if (!sink || !isPowerOfTen(count)) return;
  if (count == 1) {
    sink(line);
  } else {
    sink(line + " (repeated " + std::to_string(count) + " times)");
  }
}

}  // namespace engine::storage
