#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/input/InputSystem.h"

namespace engine {

void HeadlessPlatform::pumpEvents(InputSystem& input) {
  // Taken out first: a callback that queues more input sees it next frame.
  std::vector<InputEvent> events;
  events.swap(queued_);
  for (const InputEvent& event : events) input.handle(event);
}

}  // namespace engine
