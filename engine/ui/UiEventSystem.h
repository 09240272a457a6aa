// The UI's input: which control is selected, moving the selection, submit
// and back, and pointers (mouse and touch) pressing, dragging and clicking
// controls. One per scene, as a component on any object; find it with
// `UiEventSystem::find(scene)`.
//
// Feed it every platform input event through `handle`, before the game's
// own input. It returns true when the UI took the event; the caller then
// keeps it from the game. The sharing rule for pointers: a press that
// lands on the UI (a control, or an image that catches presses, in a group
// that blocks raycasts) belongs to the UI, and so do that pointer's moves
// and its release; a press that lands on nothing of the UI is not taken,
// nor is anything that pointer does until it is released. So a press on
// the pause button never also steers, and a steering finger that slides
// over a button does not press it.
//
// Keys and pads:
//   arrows, d-pad, left stick  move the selection (held: repeat)
//   Enter, Space, pad south    submit the selected control
//   Escape, pad east, Start    onCancel (the game decides what back means)
// Moves and submits are taken only when a selected control is active and
// interactable, or when `selectFirstWhenLost` can pick one (a submit then
// presses it at once); otherwise they pass through (arrows keep steering
// during play).
// Depends on the scene core, the widgets and engine/input's InputEvent.
#pragma once

#include "engine/core/Screen.h"
#include "engine/input/InputEvent.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTree.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class ScrollView;

// What the player did to a control, for observers such as the trace.
struct UiControlEvent {
  enum class Kind { Pressed, ValueChanged, Submitted, Cancelled };
  Kind kind = Kind::Pressed;
  GameObject* control = nullptr;  // null for Cancelled
  float value = 0.0f;             // slider value, or 1/0 for a toggle
};

class UiEventSystem : public Component {
 public:
  // The first enabled event system among the scene's objects; null if none.
  static UiEventSystem* find(const Scene& scene);

  // Escape, pad east or Start. Unset: those pass through.
  std::function<void()> onCancel;
  // Told of every press, value change, submit and cancel the player makes.
  std::function<void(const UiControlEvent&)> observer;
  // A move with nothing usable selected picks the first navigable control.
  bool selectFirstWhenLost = true;
  // Pixels a press travels before it turns into a drag, per layout unit.
  float dragThreshold = 12.0f;
  float repeatDelay = 0.4f;      // s before a held direction repeats
  float repeatInterval = 0.12f;  // s between repeats

  // Whether the selected control is marked (its focus ring and tint): from
  // the start and after any key or pad button the UI takes, not after a
  // mouse press or a touch, which say the player points instead.
  bool focusVisible() const { return focusVisible_; }
  void setFocusVisible(bool visible);

  // Null clears. Selecting an object without a Selectable clears too. The
  // selection may sit on an inactive object (a closed screen's control);
  // it is then not used until it is active again.
  void setSelected(GameObject* object);
  GameObject* selected() const { return selected_; }
  Selectable* selectedControl() const;

  bool handle(const InputEvent& event);
  // The mouse wheel over the UI: `notches` positive scrolls down the
  // content. True when a scroll view was under the pointer.
  bool scroll(glm::vec2 position, float notches);

  // Moves the selection one step; false when nothing took it.
  bool move(MoveDirection direction);
  bool submit();

  // The topmost object under `position` (pixels) that catches presses, or
  // null: what a press there would land on.
  GameObject* hitTest(glm::vec2 position) const;
  // The control a move from `from` in `direction` would select (null: none):
  // a named neighbour, else the next in reading order that way (the nearest
  // row, or column, past `from`, and in it the control closest across).
  Selectable* findNeighbour(const Selectable& from, MoveDirection direction) const;
  // Every control that navigation may reach now, in hierarchy order.
  std::vector<Selectable*> navigableControls() const;

  // True while some pointer pressed on the UI is still down.
  bool pointerHeld() const { return !pointers_.empty(); }

 protected:
  void update(float deltaTime) override;

 private:
  struct Pointer {
    std::int64_t id = kMousePointerId;
    glm::vec2 pressPosition{0.0f};
    glm::vec2 position{0.0f};
    GameObject* pressed = nullptr;     // the object hit
    Selectable* control = nullptr;     // the control pressed, if any
    UiDragHandler* dragger = nullptr;  // drag handler found at the press
    bool dragging = false;
  };
  // The direction being held (a key, a d-pad button or a stick), repeated
  // by update. Only the latest source repeats.
  struct HeldDirection {
    bool held = false;
    int source = 0;
    MoveDirection direction = MoveDirection::Up;
    float untilRepeat = 0.0f;
  };

  bool pointerDown(std::int64_t id, glm::vec2 position);
  bool pointerMove(std::int64_t id, glm::vec2 position);
  bool pointerUp(std::int64_t id, glm::vec2 position);
  bool otherButton(glm::vec2 position) const;
  void hover(glm::vec2 position);
  bool directionDown(int source, MoveDirection direction);
  bool directionUp(int source);
  bool stick(int axis, float value);
  bool cancel();
  void notify(UiControlEvent::Kind kind, GameObject* control, float value = 0.0f) const;
  // Runs `action` on `control`, telling the observer of a value it changed.
  template <class Action>
  void reportingValue(Selectable* control, Action&& action);
  void revealSelected();
  bool usable(const Selectable* control) const;
  Screen screen() const;
  Pointer* pointer(std::int64_t id);

  GameObject* selected_ = nullptr;
  bool focusVisible_ = true;
  Selectable* hoveredControl_ = nullptr;
  std::vector<Pointer> pointers_;
  HeldDirection held_;
  bool stickHeld_[2] = {false, false};  // left stick x, y
  std::vector<Key> takenKeys_;
  std::vector<GamepadButton> takenButtons_;
  mutable std::vector<UiNode> nodes_;
};

}  // namespace engine
