// What the UI event system tells a control about one pointer (the mouse or
// one finger): where it is and where it was pressed, in screen pixels.
// Depends on glm.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <limits>

namespace engine {

// The mouse's pointer id; fingers use the platform's finger ids, which
// never come this low.
constexpr std::int64_t kMousePointerId = std::numeric_limits<std::int64_t>::min();

struct PointerEvent {
  std::int64_t pointerId = kMousePointerId;
  glm::vec2 position{0.0f};       // pixels from the top-left corner
  glm::vec2 pressPosition{0.0f};  // where this press began
  glm::vec2 delta{0.0f};          // since the last event of this pointer
};

// A component that follows a dragging pointer (Slider, ScrollView). The
// event system finds the nearest one at or above the pressed object.
class UiDragHandler {
 public:
  virtual ~UiDragHandler() = default;
  // True when this handler takes drags that begin with a press on it at
  // once (a slider), false when a press must first travel past the drag
  // threshold (a scroll view, so taps on its entries still click).
  virtual bool dragsImmediately() const = 0;
  virtual void onBeginDrag(const PointerEvent& event) = 0;
  virtual void onDrag(const PointerEvent& event) = 0;
  virtual void onEndDrag(const PointerEvent& event) = 0;
};

}  // namespace engine
