// What game code sees of input: action callbacks with a phase and a value,
// and touch fingers with their screen positions. The InputSystem produces
// them from platform events; tests make them directly.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace engine {

enum class InputPhase { Disabled, Waiting, Started, Performed, Canceled };

// The value an action carries: a float (a button, an axis) or a 2D screen
// position in pixels from the left/top edge.
struct InputCallbackContext {
  std::string action;
  InputPhase phase = InputPhase::Waiting;
  float floatValue = 0.0f;
  glm::vec2 vector2Value{0.0f};

  bool started() const { return phase == InputPhase::Started; }
  bool performed() const { return phase == InputPhase::Performed; }
  bool canceled() const { return phase == InputPhase::Canceled; }
  float readFloat() const { return floatValue; }
  glm::vec2 readVector2() const { return vector2Value; }
};

// One finger on a touch screen; the id stays the same while it is down.
struct Finger {
  int64_t id = 0;
  glm::vec2 screenPosition{0.0f};  // pixels from the left/top edge

  bool operator==(const Finger& other) const { return id == other.id; }
};

}  // namespace engine
