// Turns platform input events into the actions of its bindings and into touch fingers, and
// calls their subscribers. Each event is processed completely, callbacks included,
// before the next one, in the order handle() received them; there is nothing to update per frame.
// Phases per action kind (values are the action's reading after the event):
//   Value:       leaves rest -> Started then Performed; changes while away -> Performed;
//                back to rest -> Canceled carrying the rest value (0 / (0,0)).
//   Button:      press -> Started then Performed; release -> Canceled (0). Another binding
//                pressed while one is held changes nothing.
//   PassThrough: Performed on every change of a bound control's reading.
// Within one event, finger callbacks come first, then actions in bindings order. A mouse button
// event moves the pointer first, so an action on the mouse position is current when an action
// on the button fires; after a press it is reported once more, for a player who clicks and
// holds without moving.
// Logs gamepad connection and disconnection (engine/core/Log).
// Depends on engine/input/{InputBindings,DeviceState,InputEvent,InputTypes}.h.
// Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/BindingReading.h"
#include "engine/input/DeviceState.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputTypes.h"

namespace engine {

class InputSystem {
 public:
  using ActionCallback = std::function<void(const InputCallbackContext&)>;
  using FingerCallback = std::function<void(const Finger&)>;

  // Without bindings it has no actions; fingers are tracked all the same.
  explicit InputSystem(InputBindings bindings = {});
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // Actions in progress are canceled first; new ones already actuated (a key still held) start.
  void setBindings(InputBindings bindings);
  const InputBindings& bindings() const { return bindings_; }

  // The returned id is for unsubscribe(). Subscribing to an action the bindings lack logs one
  // error line; the subscriber is kept in case later bindings have it.
  int subscribe(const std::string& action, ActionCallback callback);
  int onFingerDown(FingerCallback callback);
  int onFingerMove(FingerCallback callback);
  int onFingerUp(FingerCallback callback);
  // Safe inside a callback: the subscriber is not called again, not even later in the same event.
  void unsubscribe(int id);

  // Finger callbacks fire only while tracking is on. Fingers already down when it is enabled
  // are never reported, so every move and up a subscriber sees follows its down.
  void enableTouchTracking();
  void disableTouchTracking();
  bool touchTrackingEnabled() const { return touchTracking_; }
  // The tracked fingers now down, in the order they touched.
  const std::vector<Finger>& activeFingers() const { return fingers_; }

  // Processes the event at once; one handed in from a callback waits until the current one is
  // done, so callbacks always see events in order.
  void handle(const InputEvent& event);

  // Sees every event first; an event it returns true for goes no further: no device state,
  // finger or action hears of it (a UI that took a press, say). Null: nothing filters.
  using EventFilter = std::function<bool(const InputEvent&)>;
  void setEventFilter(EventFilter filter) { filter_ = std::move(filter); }
  // Hears every event handed in from outside, before the filter, in order
  // (a session recorder); not those a callback hands in, which a replay
  // makes again by itself. Null: nobody listens.
  using EventObserver = std::function<void(const InputEvent&)>;
  void setEventObserver(EventObserver observer) { observer_ = std::move(observer); }

 private:
  enum class SubscriptionKind { Action, FingerDown, FingerMove, FingerUp };
  struct Subscription {
    int id;
    SubscriptionKind kind;
    std::string action;
    ActionCallback actionCallback;
    FingerCallback fingerCallback;
    bool live = true;
  };
  struct ActionState {
    bool inProgress = false;                   // Value: away from rest; Button: pressed
    BindingReading reading;                    // Value and Button: the reading last reported
    std::vector<BindingReading> lastReadings;  // PassThrough: per binding
  };

  int addSubscription(SubscriptionKind kind, std::string action, ActionCallback actionCallback,
                      FingerCallback fingerCallback);
  void process(const InputEvent& event);
  void trackFingers(const InputEvent& event);
  void logGamepadChange(const InputEvent& event) const;
  void reportPointerAgain();
  void updateActions();
  void updateAction(size_t index);
  void fireAction(const std::string& action, InputPhase phase, const BindingReading& reading);
  void fireFinger(SubscriptionKind kind, const Finger& finger);
  void resetActionStates();

  InputBindings bindings_;
  std::vector<ActionState> states_;
  DeviceState devices_;
  std::vector<std::shared_ptr<Subscription>> subscriptions_;
  int nextSubscriptionId_ = 1;
  bool touchTracking_ = false;
  std::vector<Finger> fingers_;
  std::deque<InputEvent> pending_;
  bool processing_ = false;
  EventFilter filter_;
  EventObserver observer_;
};

}  // namespace engine
