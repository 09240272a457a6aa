// A scripted input file (--input FILE).
#include "app/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto script =
      app::parseInputScript(std::string(reinterpret_cast<const char*>(data), size), "script.jsonl", &error);
  if (script.has_value() != error.empty()) __builtin_trap();
  // Events come out in time order, whatever the file said.
  if (script)
    for (std::size_t i = 1; i < script->events.size(); ++i)
      if (script->events[i].time < script->events[i - 1].time) __builtin_trap();
  return 0;
}
