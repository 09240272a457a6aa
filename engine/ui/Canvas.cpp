#include "engine/ui/Canvas.h"

#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

CanvasMetrics canvasMetrics(glm::vec2 referenceSize, CanvasScaleMode mode, const Screen& screen) {
  // A minimised or not yet sized window still lays out: one pixel at least,
  // and a reference that cannot be zero.
  const glm::vec2 pixels{std::max(1, screen.width), std::max(1, screen.height)};
  const glm::vec2 reference = glm::max(referenceSize, glm::vec2(1.0f));
  float scale = 1.0f;
  switch (mode) {
    case CanvasScaleMode::MatchShortSide:
      scale = std::min(pixels.x, pixels.y) / std::min(reference.x, reference.y);
      break;
    case CanvasScaleMode::MatchHeight:
      scale = pixels.y / reference.y;
      break;
    case CanvasScaleMode::MatchWidth:
      scale = pixels.x / reference.x;
      break;
  }
  CanvasMetrics metrics;
  metrics.scale = scale;
  metrics.size = pixels / scale;
  metrics.pixels = pixels;
  return metrics;
}

CanvasMetrics Canvas::metrics() const {
  return canvasMetrics(referenceSize, scaleMode, scene().services().screen);
}

}  // namespace engine
