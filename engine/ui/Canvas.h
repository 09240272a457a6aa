// The root of a UI tree: maps layout units to screen pixels for any window.
//
// Layout units are pixels of a reference screen. By default the canvas
// matches its short side to the reference's short side (1080): a landscape
// 1280x720 window is 1920x1080 units, a portrait 720x1280 phone 1080x1920
// units, a 390x844 one 1080x2337 units. Text of a given size so fills the
// same share of the narrow side on every device, which keeps it readable
// at arm's length in portrait, and the long side just shows more room.
// Screens anchor to the canvas edges to use it. Display scale needs no
// setting of its own: the screen size is in drawable pixels.
//
// Objects with no Canvas above them behave as under a default canvas.
// Depends on the scene core, the screen size and glm.
#pragma once

#include "engine/core/Screen.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>

namespace engine {

constexpr glm::vec2 kUiReferenceSize{1920.0f, 1080.0f};

enum class CanvasScaleMode {
  MatchShortSide,  // the screen's short side spans the reference's short side
  MatchHeight,     // the screen's height spans the reference height
  MatchWidth,      // the screen's width spans the reference width
};

// How one canvas maps onto one screen.
struct CanvasMetrics {
  float scale = 1.0f;      // screen pixels per layout unit, > 0
  glm::vec2 size{0.0f};    // the canvas in layout units
  glm::vec2 pixels{0.0f};  // the screen in pixels
  bool portrait() const { return pixels.y >= pixels.x; }
};

// Any screen, even 0x0 or 1x4000, gives a usable, finite mapping.
CanvasMetrics canvasMetrics(glm::vec2 referenceSize, CanvasScaleMode mode, const Screen& screen);

class Canvas : public Component {
 public:
  glm::vec2 referenceSize = kUiReferenceSize;
  CanvasScaleMode scaleMode = CanvasScaleMode::MatchShortSide;

  // For the scene's current screen size.
  CanvasMetrics metrics() const;
};

}  // namespace engine
