// Keeps a failing disk from flooding the log: a volume slider writes every frame, so a full or
// broken disk would otherwise print the same error sixty times a second. The first occurrence of
// each kind of error is logged, then only the 10th, 100th, 1000th... with the repeat count.
// Depends on nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace engine::storage {

class RepeatedErrorFilter {
 public:
  using Sink = std::function<void(const std::string& line)>;

  // `kind` groups errors that are "the same" (e.g. operation + reason, without the key, so
  // failures on different keys still count as repeats); `line` is what gets logged.
  void report(const std::string& kind, const std::string& line, const Sink& sink);

 private:
  std::unordered_map<std::string, uint64_t> counts_;
};

}  // namespace engine::storage
