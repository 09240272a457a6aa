// The input bindings file (assets/input/bindings.json).
#include "engine/input/BindingsFile.h"
#include "engine/input/InputSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto bindings = engine::parseBindings(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (bindings.has_value() != error.empty()) __builtin_trap();
  // Bindings that parse must also be usable by the input system.
  if (bindings) engine::InputSystem input(std::move(*bindings));
  return 0;
}
