/*
 * Turns input events into actions on the scene's controls and tells the caller whether the UI used
 * them. `handle` sends keys, pad buttons and the stick to move, submit and cancel, which act on
 * the selected control, and sends mouse and touch to the pointer methods, which act on whatever
 * hitTest finds. A press that was taken is remembered, so its release is taken too, and a held
 * direction is repeated from `update`. Controls are looked up in a freshly collected node list
 * rather than a cached one, so a screen that opens or closes counts at once. Callbacks can change
 * the selection or the pointers, so state is stored, copied or looked up again around them.
 */
#include "engine/ui/UiEventSystem.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

namespace engine {
namespace {

// Sources of a held direction: keys, d-pad buttons and stick axes apart.
constexpr int kKeySource = 0x100;
constexpr int kPadSource = 0x200;
constexpr int kStickSource = 0x300;
constexpr float kStickPress = 0.5f;
constexpr float kStickRelease = 0.3f;

// The nearest enabled component wins, the object's own before its ancestors'. A null object gives
// null, so the result of a missed hitTest can be passed straight in.
template <class T>
T* findOnObjectOrAbove(const GameObject* object) {
  for (const GameObject* at = object; at; at = at->parent())
    for (const auto& component : at->components())
      if (component->enabled())
        if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
  return nullptr;
}

// A slider that is not interactable is passed over and the walk goes on upwards, so a list can
// still be dragged by a disabled slider inside it.
UiDragHandler* dragHandlerAt(const GameObject* object) {
  for (const GameObject* at = object; at; at = at->parent())
    for (const auto& component : at->components()) {
      if (!component->enabled()) continue;
      if (auto* slider = dynamic_cast<Slider*>(component.get())) {
        if (slider->isInteractable()) return slider;
      } else if (auto* view = dynamic_cast<ScrollView*>(component.get())) {
        return view;
      }
    }
  return nullptr;
}

GameObject* explicitNeighbour(const Navigation& navigation, MoveDirection direction) {
  switch (direction) {
    case MoveDirection::Left:
      return navigation.left;
    case MoveDirection::Right:
      return navigation.right;
    case MoveDirection::Up:
      return navigation.up;
    case MoveDirection::Down:
      return navigation.down;
  }
  return nullptr;
}

// A rectangle's extent on one axis, oriented so that "ahead" in a move's
// direction is the larger value.
struct Span {
  float lo = 0.0f, hi = 0.0f;
  float centre() const { return (lo + hi) * 0.5f; }
};

// Left and Up negate and swap the edges. Moving left, a rect from x 10 to 30 becomes -30 to -10
// and one from 40 to 60 becomes -60 to -40, so the one further left has the larger values.
Span along(const UiRect& r, MoveDirection direction) {
  switch (direction) {
    case MoveDirection::Left:
      return {-r.right(), -r.x};
    case MoveDirection::Right:
      return {r.x, r.right()};
    case MoveDirection::Up:
      return {-r.bottom(), -r.y};
    case MoveDirection::Down:
      return {r.y, r.bottom()};
  }
  return {};
}

// Not mirrored like `along`, because the caller uses only gaps and distances on this axis.
Span across(const UiRect& r, MoveDirection direction) {
  const bool vertical = direction == MoveDirection::Up || direction == MoveDirection::Down;
  return vertical ? Span{r.x, r.right()} : Span{r.y, r.bottom()};
}

std::optional<MoveDirection> keyDirection(Key key) {
  switch (key) {
    case Key::Left:
      return MoveDirection::Left;
    case Key::Right:
      return MoveDirection::Right;
    case Key::Up:
      return MoveDirection::Up;
    case Key::Down:
      return MoveDirection::Down;
    default:
      return std::nullopt;
  }
}

std::optional<MoveDirection> padDirection(GamepadButton button) {
  switch (button) {
    case GamepadButton::DpadLeft:
      return MoveDirection::Left;
    case GamepadButton::DpadRight:
      return MoveDirection::Right;
    case GamepadButton::DpadUp:
      return MoveDirection::Up;
    case GamepadButton::DpadDown:
      return MoveDirection::Down;
    default:
      return std::nullopt;
  }
}

// Pairs a release with a press the UI took. False means the press was not the UI's, so the release
// is not either.
template <class T>
bool takeBack(std::vector<T>& taken, T value) {
  const auto found = std::find(taken.begin(), taken.end(), value);
  if (found == taken.end()) return false;
  taken.erase(found);
  return true;
}

// Keeps one entry per value, so a key that reports down repeatedly is still cleared by a single
// release.
template <class T>
void remember(std::vector<T>& taken, T value) {
  if (std::find(taken.begin(), taken.end(), value) == taken.end()) taken.push_back(value);
}

}  // namespace

UiEventSystem* UiEventSystem::find(const Scene& scene) {
  for (const GameObject* root : scene.roots())
    for (UiEventSystem* system : root->getComponentsInChildren<UiEventSystem>(true))
      if (system->enabled()) return system;
  return nullptr;
}

Screen UiEventSystem::screen() const {
  return scene().services().screen;
}

// --- Selection ---------------------------------------------------------

Selectable* UiEventSystem::selectedControl() const {
  return selected_ ? selected_->getComponent<Selectable>() : nullptr;
}

void UiEventSystem::setSelected(GameObject* object) {
  Selectable* next = object ? object->getComponent<Selectable>() : nullptr;
  // An object without a Selectable counts as null, so selecting it clears the selection.
  GameObject* nextObject = next ? object : nullptr;
  if (nextObject == selected_) return;
  // selectedControl reads `selected_`, so the old control has to be told before the field is
  // overwritten.
  if (Selectable* previous = selectedControl()) {
    previous->setFocusShown(false);
    previous->onDeselect();
  }
  selected_ = nextObject;
  if (next) {
    next->setFocusShown(focusVisible_);
    next->onSelect();
  }
}

void UiEventSystem::setFocusVisible(bool visible) {
  if (visible == focusVisible_) return;
  // Remembered even with nothing selected; setSelected applies it to the next control.
  focusVisible_ = visible;
  if (Selectable* control = selectedControl()) control->setFocusShown(visible);
}

// Interactable itself, and somewhere the player can go now: a control whose
// screen no longer takes input (a menu button behind the opened level list)
// counts as lost, so the next move starts from that screen's first control.
bool UiEventSystem::usable(const Selectable* control) const {
  if (!control || !control->isInteractable()) return false;
  // Controls with mode None are left out of navigableControls, so the search below would always
  // refuse them; being interactable is enough, and a pointer can still press them.
  if (control->navigation.mode == Navigation::Mode::None) return true;
  const std::vector<Selectable*> reachable = navigableControls();
  return std::find(reachable.begin(), reachable.end(), control) != reachable.end();
}

// Lists controls in the order collectUiNodes gives them, so the front one is what `move` and
// `submit` take as a screen's first control. The node buffer is shared with hitTest and refilled
// by each call, so nothing should hold on to its nodes.
std::vector<Selectable*> UiEventSystem::navigableControls() const {
  std::vector<Selectable*> found;
  collectUiNodes(scene(), screen(), nodes_);
  for (const UiNode& node : nodes_) {
    // A control on a screen that is faded out, or not yet in, is not
    // somewhere the player can go.
    if (node.alpha <= 0.0f || !node.interactable) continue;
    for (const auto& component : node.object->components()) {
      auto* control = dynamic_cast<Selectable*>(component.get());
      if (control && control->navigation.mode != Navigation::Mode::None && control->isInteractable())
        found.push_back(control);
    }
  }
  return found;
}

Selectable* UiEventSystem::findNeighbour(const Selectable& from, MoveDirection direction) const {
  const auto navigable = [&](GameObject* object) -> Selectable* {
    Selectable* control = object ? object->getComponent<Selectable>() : nullptr;
    return usable(control) ? control : nullptr;
  };
  const Navigation& navigation = from.navigation;
  if (navigation.mode == Navigation::Mode::None) return nullptr;
  GameObject* named = explicitNeighbour(navigation, direction);
  // In Explicit mode a missing or unusable neighbour ends the search; the other modes prefer a
  // named neighbour and fall back on positions.
  if (navigation.mode == Navigation::Mode::Explicit) return navigable(named);
  if (Selectable* control = navigable(named)) return control;

  // Reading order: the next row that way (the candidate whose near edge
  // comes first, with every candidate that begins before it ends), and in
  // that row the control closest across. So Down from a wide slider goes to
  // the toggle in the row under it, not past it to a centred button below.
  const Screen size = screen();
  const UiRect fromRect = uiScreenRect(from.gameObject(), size);
  const Span fromAhead = along(fromRect, direction);
  const Span fromAcross = across(fromRect, direction);
  struct Candidate {
    Selectable* control;
    Span ahead, across;
  };
  std::vector<Candidate> candidates;
  for (Selectable* candidate : navigableControls()) {
    if (candidate == &from) continue;
    const UiRect r = uiScreenRect(candidate->gameObject(), size);
    const Span a = along(r, direction);
    // Its middle past the current control's far edge: in a later row, not
    // beside it in the same one (a button over the end of a wide row).
    if (!(a.centre() > fromAhead.hi)) continue;
    candidates.push_back({candidate, a, across(r, direction)});
  }
  if (candidates.empty()) return nullptr;
  const Candidate* nearest = &candidates.front();
  for (const Candidate& c : candidates)
    if (c.ahead.lo < nearest->ahead.lo) nearest = &c;
  // The row ends where its nearest candidate ends. With candidates at 100 to 140, 120 to 150 and
  // 150 to 180, the first sets the end at 140, the second joins the row and the third is left for
  // a later move.
  const float rowEnd = nearest->ahead.hi;
  Selectable* best = nullptr;
  float bestGap = 0.0f, bestOffset = 0.0f;
  for (const Candidate& c : candidates) {
    if (c.ahead.lo >= rowEnd) continue;  // a later row
    // Zero when the two overlap across the move. From 0 to 100, a candidate at 130 to 160 has a
    // gap of 30 and an offset of 95.
    const float gap = std::max({0.0f, c.across.lo - fromAcross.hi, fromAcross.lo - c.across.hi});
    const float offset = std::fabs(c.across.centre() - fromAcross.centre());
    // Several candidates under a wide control all have gap 0, so the distance between centres
    // decides; on a full tie the earlier one stays.
    if (!best || gap < bestGap || (gap == bestGap && offset < bestOffset)) {
      best = c.control;
      bestGap = gap;
      bestOffset = offset;
    }
  }
  return best;
}

void UiEventSystem::revealSelected() {
  if (!selected_) return;
  // Starts at the parent, so a selected object is revealed in a view that contains it and not in
  // one of its own.
  if (ScrollView* view = findOnObjectOrAbove<ScrollView>(selected_->parent()))
    view->reveal(uiScreenRect(*selected_, screen()));
}

// Runs `action` and reports ValueChanged only if the value differs afterwards, with a toggle
// counted as 1 or 0. Dragging a slider already at its maximum further right therefore reports
// nothing. `control` must not be null.
template <class Action>
void UiEventSystem::reportingValue(Selectable* control, Action&& action) {
  auto* slider = dynamic_cast<Slider*>(control);
  auto* toggle = dynamic_cast<Toggle*>(control);
  const float before = slider ? slider->value() : toggle ? (toggle->isOn() ? 1.0f : 0.0f) : 0.0f;
  GameObject* object = &control->gameObject();
  action();
  const float after = slider ? slider->value() : toggle ? (toggle->isOn() ? 1.0f : 0.0f) : 0.0f;
  if ((slider || toggle) && after != before) notify(UiControlEvent::Kind::ValueChanged, object, after);
}

// Returns whether the UI used the move, not whether the selection changed. With no usable
// selection, the move only selects the first control and does not step on from it.
bool UiEventSystem::move(MoveDirection direction) {
  Selectable* current = selectedControl();
  if (!usable(current)) {
    if (!selectFirstWhenLost) return false;
    const std::vector<Selectable*> controls = navigableControls();
    if (controls.empty()) return false;
    setSelected(&controls.front()->gameObject());
    revealSelected();
    return true;
  }
  bool used = false;
  // The control is asked first, so a slider can use left and right to change its value; only a
  // move it declines goes on to a neighbour.
  reportingValue(current, [&] { used = current->onMove(direction); });
  if (used) return true;
  if (Selectable* next = findNeighbour(*current, direction)) {
    setSelected(&next->gameObject());
    revealSelected();
  }
  // At the edge of a screen the move goes nowhere, but it was the UI's.
  return true;
}

bool UiEventSystem::submit() {
  Selectable* current = selectedControl();
  if (!usable(current)) {
    // Nothing usable selected (a screen that sets no selection, such as a
    // dialog with one button): Enter presses the screen's first control, as
    // a player expects, instead of doing nothing.
    if (!selectFirstWhenLost) return false;
    const std::vector<Selectable*> controls = navigableControls();
    if (controls.empty()) return false;
    setSelected(&controls.front()->gameObject());
    current = selectedControl();
  }
  // Reported before the control acts, so an observer hears of the submit before any value change
  // it causes.
  notify(UiControlEvent::Kind::Submitted, selected_);
  reportingValue(current, [&] { current->onSubmit(); });
  return true;
}

bool UiEventSystem::cancel() {
  // Without a handler the cancel is not taken, so the key or button is left to the caller.
  if (!onCancel) return false;
  notify(UiControlEvent::Kind::Cancelled, nullptr);
  onCancel();
  return true;
}

void UiEventSystem::notify(UiControlEvent::Kind kind, GameObject* control, float value) const {
  if (observer) observer(UiControlEvent{kind, control, value});
}

// --- Held directions ---------------------------------------------------

bool UiEventSystem::directionDown(int source, MoveDirection direction) {
  if (!move(direction)) return false;
  // Only one direction repeats at a time, and the newest press replaces the one before. A move
  // that was not taken never gets here, so it does not repeat.
  held_ = {true, source, direction, repeatDelay};
  return true;
}

bool UiEventSystem::directionUp(int source) {
  // Letting go of an older key must not stop a newer one: with Left held and then Down, releasing
  // Left leaves Down repeating.
  if (held_.held && held_.source == source) held_.held = false;
  return true;
}

// Turns an axis into presses and releases of a direction. `axis` is 0 for horizontal and 1 for
// vertical and also indexes `stickHeld_`; negative values mean left and up.
bool UiEventSystem::stick(int axis, float value) {
  const int source = kStickSource + axis;
  if (stickHeld_[axis]) {
    if (std::fabs(value) < kStickRelease) {
      stickHeld_[axis] = false;
      directionUp(source);
    }
    // While the axis is held its movements belong to the UI, the one that lets go included.
    return true;
  }
  if (std::fabs(value) <= kStickPress) return false;
  const MoveDirection direction = axis == 0 ? (value < 0.0f ? MoveDirection::Left : MoveDirection::Right)
                                            : (value < 0.0f ? MoveDirection::Up : MoveDirection::Down);
  if (!directionDown(source, direction)) return false;
  // Set only once the move was taken; until then, later axis events try again.
  stickHeld_[axis] = true;
  return true;
}

void UiEventSystem::update(float deltaTime) {
  if (!held_.held) return;
  held_.untilRepeat -= deltaTime;
  // One repeat per frame at most: a long frame does not skip over entries.
  if (held_.untilRepeat <= 0.0f) {
    // Overshoot is carried over to keep the pace: with an interval of 0.1, a timer at -0.03
    // restarts at 0.07. After a long frame, -0.2 becomes 0 rather than -0.1, so no backlog of
    // repeats builds up.
    held_.untilRepeat = std::max(held_.untilRepeat + repeatInterval, 0.0f);
    if (!move(held_.direction)) held_.held = false;
  }
}

// --- Pointers ----------------------------------------------------------

GameObject* UiEventSystem::hitTest(glm::vec2 p) const {
  collectUiNodes(scene(), screen(), nodes_);
  // Walks the nodes backwards because later ones are drawn on top, so the first match is what the
  // player sees there.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    const UiNode& node = *it;
    // The clip counts as well as the rect, so an entry scrolled out of its mask cannot be pressed.
    if (!node.blocksRaycasts || !node.rect.contains(p.x, p.y) || !node.clip.contains(p.x, p.y)) continue;
    const bool catches = (node.image && node.image->raycastTarget) ||
                         (node.label && node.label->raycastTarget) ||
                         node.object->getComponent<Selectable>() != nullptr;
    // This may be a label or image inside a control, so callers climb from it to find the control.
    if (catches) return const_cast<GameObject*>(node.object);
  }
  return nullptr;
}

// Points into `pointers_`, so it is good only until an entry is added or erased. Callbacks can
// cause that, which is why callers look the pointer up again by id.
UiEventSystem::Pointer* UiEventSystem::pointer(std::int64_t id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool UiEventSystem::pointerDown(std::int64_t id, glm::vec2 position) {
  if (pointer(id)) pointerUp(id, position);  // a lost release
  GameObject* hit = hitTest(position);
  if (!hit) return false;
  Pointer p;
  p.id = id;
  p.pressPosition = p.position = position;
  p.pressed = hit;
  Selectable* control = findOnObjectOrAbove<Selectable>(hit);
  // An unusable control gets no events, but the press is still taken, so it does not reach what
  // lies behind the UI.
  p.control = usable(control) ? control : nullptr;
  p.dragger = dragHandlerAt(hit);
  // Stored before the callbacks below, so they find the press already in place.
  pointers_.push_back(p);
  const PointerEvent event{id, position, position, {0.0f, 0.0f}};
  if (p.control) {
    setSelected(&p.control->gameObject());
    reportingValue(p.control, [&] { p.control->onPointerDown(event); });
  }
  if (p.dragger && p.dragger->dragsImmediately()) {
    // Looked up again because onPointerDown runs the control's code, which may have ended this
    // press.
    if (Pointer* held = pointer(id)) {
      held->dragging = true;
      held->dragger->onBeginDrag(event);
    }
  }
  return true;
}

bool UiEventSystem::pointerMove(std::int64_t id, glm::vec2 position) {
  Pointer* p = pointer(id);
  if (!p) return false;
  // Built before the position is overwritten, or the delta would be zero: a move from x 100 to 112
  // must report 12.
  const PointerEvent event{id, position, p->pressPosition, position - p->position};
  p->position = position;
  if (!p->dragging && p->dragger) {
    const float scale = canvasMetrics(kUiReferenceSize, CanvasScaleMode::MatchShortSide, screen()).scale;
    // The threshold is in layout units, so it grows with the screen: 10 at scale 2 means more than
    // 20 pixels from the press, not from the last event.
    if (glm::length(position - p->pressPosition) > dragThreshold * scale) {
      // The press becomes a drag of the scroll view: the entry under it
      // lets go without a click.
      Selectable* control = p->control;
      UiDragHandler* dragger = p->dragger;
      p->dragging = true;
      // A slider is both the control and the dragger, so it keeps its press. Any other control is
      // dropped before it hears the release, so the later pointerUp cannot click it.
      if (control && dynamic_cast<UiDragHandler*>(control) != dragger) {
        p->control = nullptr;
        control->onPointerUp(event);
      }
      dragger->onBeginDrag(event);
    }
  }
  // Not an else branch: the event that starts a drag also delivers its first onDrag, so the
  // distance moved so far is not lost.
  if (Pointer* still = pointer(id); still && still->dragging) {
    UiDragHandler* dragger = still->dragger;
    Selectable* control = still->control;
    if (control && dynamic_cast<UiDragHandler*>(control) == dragger)
      reportingValue(control, [&] { dragger->onDrag(event); });
    else
      dragger->onDrag(event);
  }
  return true;
}

bool UiEventSystem::pointerUp(std::int64_t id, glm::vec2 position) {
  Pointer* found = pointer(id);
  if (!found) return false;
  // Copied and erased before any callback runs, so code that calls back into this system no longer
  // finds the pointer and cannot release it twice.
  const Pointer p = *found;
  pointers_.erase(pointers_.begin() + (found - pointers_.data()));
  const PointerEvent event{id, position, p.pressPosition, position - p.position};
  if (p.dragging) p.dragger->onEndDrag(event);
  if (p.control) {
    p.control->onPointerUp(event);
    // A click needs the release over the same control as the press; sliding off before letting go
    // cancels it.
    const bool over = findOnObjectOrAbove<Selectable>(hitTest(position)) == p.control;
    const bool isSlider = dynamic_cast<Slider*>(p.control) != nullptr;
    // Sliders are left out because the press and drag have already set their value. Usability is
    // tested again, since the calls above may have disabled the control or closed its screen.
    if (over && !isSlider && usable(p.control)) {
      notify(UiControlEvent::Kind::Pressed, &p.control->gameObject());
      reportingValue(p.control, [&] { p.control->onPointerClick(event); });
    }
  }
  return true;
}

// Other mouse buttons do nothing in the UI, but over it they are still taken.
bool UiEventSystem::otherButton(glm::vec2 position) const {
  return hitTest(position) != nullptr;
}

void UiEventSystem::hover(glm::vec2 position) {
  Selectable* control = findOnObjectOrAbove<Selectable>(hitTest(position));
  if (!usable(control)) control = nullptr;
  // Enter and exit are sent only on a change, not for each mouse move within one control. A
  // control that becomes unusable counts as left at the next move.
  if (control == hoveredControl_) return;
  if (hoveredControl_) hoveredControl_->onPointerExit();
  hoveredControl_ = control;
  if (control) control->onPointerEnter();
}

bool UiEventSystem::scroll(glm::vec2 position, float notches) {
  ScrollView* view = findOnObjectOrAbove<ScrollView>(hitTest(position));
  if (!view) return false;
  // The nearest view above the hit object scrolls, so in nested views the inner one takes the
  // wheel.
  view->scrollBy(notches * view->wheelStep);
  return true;
}

// --- Events ------------------------------------------------------------

bool UiEventSystem::handle(const InputEvent& event) {
  // While inactive, nothing is taken and no state changes, so the event is left to the caller.
  if (!isActiveAndEnabled()) return false;
  return std::visit(
      [this](const auto& e) -> bool {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, KeyDown>) {
          bool taken = false;
          if (const auto direction = keyDirection(e.key))
            taken = directionDown(kKeySource + static_cast<int>(e.key), *direction);
          else if (e.key == Key::Enter || e.key == Key::Space)
            taken = submit();
          else if (e.key == Key::Escape)
            taken = cancel();
          if (taken) {
            // Recorded only for a press the UI used, so the matching KeyUp is taken as well and
            // the caller never sees half of a key press.
            remember(takenKeys_, e.key);
            setFocusVisible(true);
          }
          return taken;
        } else if constexpr (std::is_same_v<E, KeyUp>) {
          if (!takeBack(takenKeys_, e.key)) return false;
          // For Enter, Space or Escape no held direction has this source, so the call only reports
          // the release as taken.
          return directionUp(kKeySource + static_cast<int>(e.key));
        } else if constexpr (std::is_same_v<E, GamepadButtonDown>) {
          bool taken = false;
          if (const auto direction = padDirection(e.button))
            taken = directionDown(kPadSource + static_cast<int>(e.button), *direction);
          else if (e.button == GamepadButton::South)
            taken = submit();
          else if (e.button == GamepadButton::East || e.button == GamepadButton::Start)
            taken = cancel();
          if (taken) {
            remember(takenButtons_, e.button);
            setFocusVisible(true);
          }
          return taken;
        } else if constexpr (std::is_same_v<E, GamepadButtonUp>) {
          if (!takeBack(takenButtons_, e.button)) return false;
          return directionUp(kPadSource + static_cast<int>(e.button));
        } else if constexpr (std::is_same_v<E, GamepadAxisMoved>) {
          const bool taken = (e.axis == GamepadAxis::LeftX && stick(0, e.value)) ||
                             (e.axis == GamepadAxis::LeftY && stick(1, e.value));
          // The focus mark appears only when the stick moved something, so slight drift does not
          // bring it up during mouse play.
          if (taken) setFocusVisible(true);
          return taken;
        } else if constexpr (std::is_same_v<E, MouseButtonDown>) {
          // Runs before the hit test, so a press beside the controls hides the focus mark too.
          setFocusVisible(false);
          if (e.button != MouseButton::Left) return otherButton(e.position);
          return pointerDown(kMousePointerId, e.position);
        } else if constexpr (std::is_same_v<E, MouseButtonUp>) {
          if (e.button != MouseButton::Left) return otherButton(e.position);
          return pointerUp(kMousePointerId, e.position);
        } else if constexpr (std::is_same_v<E, MouseMove>) {
          // Hover follows the mouse even with no button down, but the move counts as taken only
          // while a press that began on the UI is held.
          hover(e.position);
          return pointerMove(kMousePointerId, e.position);
        } else if constexpr (std::is_same_v<E, MouseWheel>) {
          return scroll(e.position, e.notches);
        } else if constexpr (std::is_same_v<E, TouchDown>) {
          setFocusVisible(false);
          // Each finger has its own pointer entry, so several controls can be pressed at once.
          return pointerDown(e.fingerId, e.position);
        } else if constexpr (std::is_same_v<E, TouchMove>) {
          return pointerMove(e.fingerId, e.position);
        } else if constexpr (std::is_same_v<E, TouchUp>) {
          return pointerUp(e.fingerId, e.position);
        } else {
          return false;  // connections: nothing for the UI
        }
      },
      event);
}

}  // namespace engine
