#include "app/ScriptedPlatform.h"

#include "engine/input/InputSystem.h"

#include <type_traits>

namespace app {
namespace {

constexpr double kTimeTolerance = 1e-6;  // summed 1/60 s frames drift a hair
// A player makes a few events a frame; a script may put thousands at one
// instant. Handing over at most this many per frame, in order, keeps every
// frame short; the rest follow in the next frames.
constexpr std::size_t kMaxEventsPerFrame = 256;

bool isPadEvent(const engine::InputEvent& event) {
  return std::holds_alternative<engine::GamepadButtonDown>(event) ||
         std::holds_alternative<engine::GamepadButtonUp>(event) ||
         std::holds_alternative<engine::GamepadAxisMoved>(event);
}

// Only the pointer events have a position; the rest pass through as they are.
template <class T, class = void>
struct HasPosition : std::false_type {};
template <class T>
struct HasPosition<T, std::void_t<decltype(std::declval<T>().position)>> : std::true_type {};

engine::InputEvent resolve(const ScriptedEvent& scripted, const engine::Screen& screen) {
  if (!scripted.fractionOfScreen) return scripted.event;
  engine::InputEvent event = scripted.event;
  std::visit(
      [&](auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (HasPosition<E>::value)
          e.position *= glm::vec2{static_cast<float>(screen.width), static_cast<float>(screen.height)};
      },
      event);
  return event;
}

}  // namespace

void ScriptedPlatform::pumpEvents(engine::InputSystem& input) {
  inner_.pumpEvents(input);
  const double now = now_();
  const engine::Screen screen = inner_.screen();
  for (std::size_t handed = 0; handed < kMaxEventsPerFrame && next_ < script_.events.size() &&
                               script_.events[next_].time <= now + kTimeTolerance;
       ++handed) {
    const ScriptedEvent& scripted = script_.events[next_++];
    if (!padConnected_ && isPadEvent(scripted.event)) {
      input.handle(engine::GamepadConnected{kScriptGamepadId, "Scripted gamepad"});
      padConnected_ = true;
    }
    input.handle(resolve(scripted, screen));
  }
}

}  // namespace app
