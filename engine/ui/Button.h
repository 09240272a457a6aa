// A control that runs `onClick` when clicked (pointer press and release
// on it), or submitted while selected (Enter, Space, gamepad A).
// Nothing runs while it is not interactable. Depends on Selectable.
#pragma once

#include "engine/ui/Selectable.h"

#include <functional>

namespace engine {

class Button : public Selectable {
 public:
  std::function<void()> onClick;

  // Runs onClick when interactable; what a click and a submit do.
  void press();

  void onPointerClick(const PointerEvent&) override { press(); }
  void onSubmit() override { press(); }
};

}  // namespace engine
