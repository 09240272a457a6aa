#include "engine/ui/RectLayout.h"

namespace engine {

UiRect computeRect(const RectLayoutValues& layout, const UiRect& parent, float scale) {
  const glm::vec2 origin{parent.x, parent.y};
  const glm::vec2 span{parent.width, parent.height};
  const glm::vec2 anchorLow = origin + layout.anchorMin * span;
  const glm::vec2 anchorHigh = origin + layout.anchorMax * span;
  const glm::vec2 size = (anchorHigh - anchorLow) + layout.size * scale;
  // The pivot travels with the anchors: a widget anchored to the right edge
  // with its pivot on the right grows leftwards.
  const glm::vec2 anchorPoint = anchorLow + (anchorHigh - anchorLow) * layout.pivot;
  const glm::vec2 topLeft = anchorPoint + layout.offset * scale - layout.pivot * size;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

}  // namespace engine
