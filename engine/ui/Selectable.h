// The base of every control the player can select, press and navigate to
// (Button, Slider, Toggle): interactable flag, navigation to neighbours,
// and a colour tint of its target image by state.
//
// A control is interactable when its own flag is set, it is enabled and
// active, and every CanvasGroup above it is interactable. A control that
// is not interactable draws in `colors.disabled`, cannot be selected by
// navigation and ignores presses (they still do not pass through it).
//
// The UiEventSystem calls the on... hooks; controls override those they
// need. Depends on the scene core, glm and PointerEvent.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvent.h"

#include <glm/vec4.hpp>

namespace engine {

class GameObject;
class UiImage;

enum class MoveDirection { Left, Right, Up, Down };

struct Navigation {
  enum class Mode {
    Automatic,  // the nearest navigable control in the direction
    Explicit,   // only the neighbours named here (null: no move that way)
    None,       // never reached by navigation (a play-screen control)
  };
  Mode mode = Mode::Automatic;
  // Explicit neighbours; under Automatic a set one wins over the search.
  GameObject* up = nullptr;
  GameObject* down = nullptr;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
};

// Straight-alpha colours of the target image by state. Pressed wins over
// highlighted; highlighted is the pointer over it or the selection on it.
struct ColorBlock {
  glm::vec4 normal{1.0f};
  glm::vec4 highlighted{0.85f, 0.85f, 0.85f, 1.0f};
  glm::vec4 pressed{0.65f, 0.65f, 0.65f, 1.0f};
  glm::vec4 disabled{0.5f, 0.5f, 0.5f, 0.5f};
};

class Selectable : public Component {
 public:
  bool interactable = true;
  Navigation navigation;
  ColorBlock colors;
  // Tinted by state; null takes the UiImage on the control's own object.
  // Tinting is skipped when neither exists or `tint` is false.
  UiImage* targetGraphic = nullptr;
  bool tint = true;

  // Own flag, enabled, active, and every CanvasGroup above interactable.
  bool isInteractable() const;
  bool isSelected() const { return selected_; }
  bool isPressed() const { return pressed_ > 0; }
  bool isHovered() const { return hovered_ > 0; }
  // The colour the target image should show now.
  glm::vec4 currentColor() const;

  // Event-system hooks. `onMove` returns true when the control used the
  // move itself (a slider stepping) instead of passing the selection on.
  virtual void onSelect() {
    selected_ = true;
    applyColor();
  }
  virtual void onDeselect() {
    selected_ = false;
    applyColor();
  }
  virtual void onPointerEnter() {
    ++hovered_;
    applyColor();
  }
  virtual void onPointerExit() {
    if (hovered_ > 0) --hovered_;
    applyColor();
  }
  virtual void onPointerDown(const PointerEvent&) {
    ++pressed_;
    applyColor();
  }
  virtual void onPointerUp(const PointerEvent&) {
    if (pressed_ > 0) --pressed_;
    applyColor();
  }
  // A press and release on the control, not turned into a drag.
  virtual void onPointerClick(const PointerEvent&) {}
  // Enter, Space or the gamepad's south button while selected.
  virtual void onSubmit() {}
  virtual bool onMove(MoveDirection) { return false; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float deltaTime) override;
  void applyColor();

 private:
  bool selected_ = false;
  int pressed_ = 0;  // pointers holding it down
  int hovered_ = 0;  // pointers over it
};

}  // namespace engine
