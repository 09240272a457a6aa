// The base of every control the player can select, press and navigate to
// (Button, Slider, Toggle): interactable flag, navigation to neighbours,
// and a colour tint of its target image by state.
//
// A control is interactable when its own flag is set, it is enabled and
// active, and every CanvasGroup above it is interactable. A control that
// is not interactable draws in `colors.disabled`, cannot be selected by
// navigation and ignores presses (they still do not pass through it).
//
// Hover and focus look different: the pointer over a control tints it
// `highlighted`; the selection, while the keys or a pad drive the UI, tints
// it the same and draws a ring around it (`focusRing`, see UiDrawList), so
// a keyboard player sees where Enter goes and a mouse player is not shown
// a selection they never made.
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

// The ring around the selected control: outside its rect by `padding`
// (negative: inside, for a row that fills a clipped list), `width` thick,
// its corners following the control's image. Layout units.
struct FocusRing {
  glm::vec4 color{1.0f, 0.95f, 0.35f, 1.0f};
  float width = 8.0f;
  float padding = 10.0f;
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
  FocusRing focusRing;

  // Own flag, enabled, active, and every CanvasGroup above interactable.
  bool isInteractable() const;
  bool isSelected() const { return selected_; }
  bool isPressed() const { return pressed_ > 0; }
  bool isHovered() const { return hovered_ > 0; }
  // Selected while the keys or a pad drive the UI: the ring shows.
  bool showsFocus() const { return selected_ && focusShown_; }
  // The event system's say on whether its selection is marked.
  void setFocusShown(bool shown) {
    focusShown_ = shown;
    applyColor();
  }
  // The image tinted by state: `targetGraphic`, else the own UiImage.
  const UiImage* tintTarget() const;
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
  bool focusShown_ = false;
  int pressed_ = 0;  // pointers holding it down
  int hovered_ = 0;  // pointers over it
};

}  // namespace engine
