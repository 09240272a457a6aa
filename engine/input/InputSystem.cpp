/*
 * Turns input events into action and finger callbacks. handle queues each event and drains the
 * queue; an event that passes the filter updates the device state and the finger list, then the
 * actions are read again and compared with their last readings, so most callbacks report changes.
 * Callbacks may call back in: events they hand in wait their turn, and each dispatch works on a
 * copy of the subscriptions. states_ must match bindings_.actions index for index.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

InputSystem::InputSystem(InputBindings bindings) : bindings_(std::move(bindings)) {
  resetActionStates();
}

// One state per action and one last reading per binding. updateAction indexes lastReadings without
// a check, so this must follow every change of bindings_.
void InputSystem::resetActionStates() {
  states_.assign(bindings_.actions.size(), ActionState{});
  for (size_t i = 0; i < states_.size(); ++i)
    states_[i].lastReadings.resize(bindings_.actions[i].bindings.size());
}

// Actions under way are cancelled under their old names before the swap. The update at the end
// starts afresh whatever is still held: a held button gives Canceled, then Started and Performed
// if the new bindings have it.
void InputSystem::setBindings(InputBindings bindings) {
  for (size_t i = 0; i < states_.size() && i < bindings_.actions.size(); ++i) {
    if (!states_[i].inProgress) continue;
    states_[i].inProgress = false;
    fireAction(bindings_.actions[i].name, InputPhase::Canceled, BindingReading{});
  }
  bindings_ = std::move(bindings);
  resetActionStates();
  updateActions();
}

int InputSystem::addSubscription(SubscriptionKind kind, std::string action, ActionCallback actionCallback,
                                 FingerCallback fingerCallback) {
  const int id = nextSubscriptionId_++;
  // Shared, so that a dispatch's copy of the list sees `live` turn false when a callback
  // unsubscribes.
  subscriptions_.push_back(std::make_shared<Subscription>(
      Subscription{id, kind, std::move(action), std::move(actionCallback), std::move(fingerCallback)}));
  return id;
}

int InputSystem::subscribe(const std::string& action, ActionCallback callback) {
  const bool bound = std::any_of(bindings_.actions.begin(), bindings_.actions.end(),
                                 [&](const InputAction& a) { return a.name == action; });
  // Only logged: the subscription is added anyway and, as names are matched on firing, works once
  // setBindings brings such an action.
  if (!bound) Log::error("Input action '" + action + "' is not in the bindings");
  return addSubscription(SubscriptionKind::Action, action, std::move(callback), {});
}

int InputSystem::onFingerDown(FingerCallback callback) {
  return addSubscription(SubscriptionKind::FingerDown, {}, {}, std::move(callback));
}

int InputSystem::onFingerMove(FingerCallback callback) {
  return addSubscription(SubscriptionKind::FingerMove, {}, {}, std::move(callback));
}

int InputSystem::onFingerUp(FingerCallback callback) {
  return addSubscription(SubscriptionKind::FingerUp, {}, {}, std::move(callback));
}

void InputSystem::unsubscribe(int id) {
  const auto found = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                                  [id](const std::shared_ptr<Subscription>& s) { return s->id == id; });
  if (found == subscriptions_.end()) return;
  (*found)->live = false;  // a dispatch in progress holds its own copy of the list
  subscriptions_.erase(found);
}

void InputSystem::enableTouchTracking() {
  touchTracking_ = true;
}

void InputSystem::disableTouchTracking() {
  touchTracking_ = false;
  // Fingers still down are forgotten without a FingerUp. If tracking is enabled again, their moves
  // and lifts are ignored until a new TouchDown.
  fingers_.clear();
}

void InputSystem::handle(const InputEvent& event) {
  // The observer hears an event before the filter can drop it, but not events handed in while
  // another is being processed.
  if (observer_ && !processing_) observer_(event);
  pending_.push_back(event);
  // From inside a callback the event is only queued; the outer call's loop takes it once the
  // current event is done.
  if (processing_) return;
  processing_ = true;
  while (!pending_.empty()) {
    const InputEvent next = std::move(pending_.front());
    pending_.pop_front();
    if (filter_ && filter_(next)) continue;
    process(next);
  }
  processing_ = false;
}

// The added moves come straight here, past observer, filter and queue. A MouseMove adds none
// itself, so the recursion is one deep.
void InputSystem::process(const InputEvent& event) {
  // The pointer moves to where the button went down before the press is reported, so a press
  // subscriber already knows which half of the screen was hit.
  if (const auto* down = std::get_if<MouseButtonDown>(&event)) process(MouseMove{down->position});
  if (const auto* up = std::get_if<MouseButtonUp>(&event)) process(MouseMove{up->position});

  // Must come before apply: whether a pad is new, and the name of one that leaves, are looked up
  // in devices_ as it stood before the event.
  logGamepadChange(event);
  devices_.apply(event);
  trackFingers(event);
  updateActions();
  // And once the press is known, the pointer's place is reported again: a
  // player who clicks and holds without moving is heard at once.
  if (std::holds_alternative<MouseButtonDown>(event)) reportPointerAgain();
}

// Fires whether or not the position changed and leaves lastReadings alone. Only pass-through
// actions bound directly to the mouse position take part.
void InputSystem::reportPointerAgain() {
  for (size_t i = 0; i < bindings_.actions.size(); ++i) {
    const InputAction& action = bindings_.actions[i];
    if (action.kind != ActionKind::PassThrough) continue;
    for (const Binding& binding : action.bindings) {
      const auto* control = std::get_if<ControlBinding>(&binding);
      if (!control || !std::holds_alternative<MousePosition>(control->control)) continue;
      const BindingReading reading = readBinding(binding, devices_);
      if (reading.actuated) fireAction(action.name, InputPhase::Performed, reading);
    }
  }
}

void InputSystem::logGamepadChange(const InputEvent& event) const {
  if (const auto* connected = std::get_if<GamepadConnected>(&event)) {
    if (!devices_.gamepadName(connected->deviceId))
      Log::info("Gamepad connected: " + connected->name + " (id " + std::to_string(connected->deviceId) +
                ")");
  } else if (const auto* gone = std::get_if<GamepadDisconnected>(&event)) {
    if (const std::string* name = devices_.gamepadName(gone->deviceId))
      Log::info("Gamepad disconnected: " + *name + " (id " + std::to_string(gone->deviceId) + ")");
  }
}

void InputSystem::trackFingers(const InputEvent& event) {
  if (!touchTracking_) return;
  const auto findFinger = [this](int64_t id) {
    return std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
  };
  if (const auto* down = std::get_if<TouchDown>(&event)) {
    // A repeated down is dropped, as are moves and lifts of unknown fingers, so each FingerUp
    // follows a FingerDown with the same id.
    if (findFinger(down->fingerId) != fingers_.end()) return;
    fingers_.push_back(Finger{down->fingerId, down->position});
    fireFinger(SubscriptionKind::FingerDown, fingers_.back());
  } else if (const auto* move = std::get_if<TouchMove>(&event)) {
    const auto finger = findFinger(move->fingerId);
    if (finger == fingers_.end()) return;
    finger->screenPosition = move->position;
    fireFinger(SubscriptionKind::FingerMove, *finger);
  } else if (const auto* up = std::get_if<TouchUp>(&event)) {
    const auto finger = findFinger(up->fingerId);
    if (finger == fingers_.end()) return;
    const Finger lifted{up->fingerId, up->position};
    // Removed before the callback, so the list no longer holds the finger when FingerUp is heard;
    // the copy carries the lift position.
    fingers_.erase(finger);
    fireFinger(SubscriptionKind::FingerUp, lifted);
  }
}

void InputSystem::updateActions() {
  // By index: a callback may replace the bindings, and then the new actions are read.
  for (size_t i = 0; i < bindings_.actions.size() && i < states_.size(); ++i) updateAction(i);
}

void InputSystem::updateAction(size_t index) {
  const InputAction& action = bindings_.actions[index];
  ActionState& state = states_[index];
  const std::string name = action.name;  // callbacks below may replace the bindings

  if (action.kind == ActionKind::PassThrough) {
    // Each binding reports for itself here, while other kinds follow the strongest one. Changes
    // are gathered first because a callback may replace the bindings and leave `action` and
    // `state` dangling.
    std::vector<BindingReading> changed;
    for (size_t b = 0; b < action.bindings.size(); ++b) {
      const BindingReading reading = readBinding(action.bindings[b], devices_);
      const bool changedSinceLast = state.lastReadings[b] != reading;
      state.lastReadings[b] = reading;
      // A vector2 control losing its position is no new position to report.
      if (changedSinceLast && (reading.actuated || action.valueType == ActionValueType::Float))
        changed.push_back(reading);
    }
    for (const BindingReading& reading : changed) fireAction(name, InputPhase::Performed, reading);
    return;
  }

  const BindingReading reading = readStrongestBinding(action, devices_);
  // A button counts as pressed from half way, so an analog trigger bound to one clicks sensibly.
  const bool active = action.kind == ActionKind::Button ? reading.magnitude() >= 0.5f : reading.actuated;
  const bool wasActive = state.inProgress;
  const bool valueChanged = reading != state.reading;
  // Stored before any callback runs, since a callback may replace the states; once one has fired,
  // only the local name and reading are used.
  state.inProgress = active;
  state.reading = active ? reading : BindingReading{};

  // For a Button, magnitudes 0.3, 0.6, 0.8, 0.4 give nothing, Started and Performed, nothing, then
  // Canceled. Only a Value action reports changes while it stays active.
  if (active && !wasActive) {
    fireAction(name, InputPhase::Started, reading);
    fireAction(name, InputPhase::Performed, reading);
  } else if (active && valueChanged && action.kind == ActionKind::Value) {
    fireAction(name, InputPhase::Performed, reading);
  } else if (!active && wasActive) {
    fireAction(name, InputPhase::Canceled, BindingReading{});
  }
}

void InputSystem::fireAction(const std::string& action, InputPhase phase, const BindingReading& reading) {
  InputCallbackContext context;
  context.action = action;
  context.phase = phase;
  context.floatValue = reading.floatValue;
  context.vector2Value = reading.vector2Value;
  // A copy, as callbacks may subscribe or unsubscribe: one added now first hears a later firing,
  // one removed now is skipped through `live`.
  const auto subscribers = subscriptions_;
  for (const auto& s : subscribers)
    if (s->live && s->kind == SubscriptionKind::Action && s->action == action) s->actionCallback(context);
}

void InputSystem::fireFinger(SubscriptionKind kind, const Finger& finger) {
  const Finger copy = finger;  // the callback may change the finger list
  const auto subscribers = subscriptions_;
  for (const auto& s : subscribers)
    if (s->live && s->kind == kind) s->fingerCallback(copy);
}

}  // namespace engine
