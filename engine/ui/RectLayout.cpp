#include "engine/ui/RectLayout.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UiTree.h"

#include <glm/common.hpp>

namespace engine {

UiRect computeRect(const RectLayoutValues& layout, const UiRect& parent, float scale) {
  const glm::vec2 origin{parent.x, parent.y};
  const glm::vec2 span{parent.width, parent.height};
  const glm::vec2 anchorLow = origin + layout.anchorMin * span;
  const glm::vec2 anchorHigh = origin + layout.anchorMax * span;
  // Insets larger than the parent (a tiny window) leave an empty rect at
  // the pivot rather than one turned inside out.
  const glm::vec2 size = glm::max((anchorHigh - anchorLow) + layout.size * scale, glm::vec2(0.0f));
  // The pivot travels with the anchors: a widget anchored to the right edge
  // with its pivot on the right grows leftwards.
  const glm::vec2 anchorPoint = anchorLow + (anchorHigh - anchorLow) * layout.pivot;
  const glm::vec2 topLeft = anchorPoint + layout.offset * scale - layout.pivot * size;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

RectLayoutValues RectLayout::values(bool portraitScreen) const {
  RectLayoutValues v = layout;
  if (!portraitScreen || !portrait) return v;
  const RectLayoutPortrait& p = *portrait;
  if (p.anchorMin) v.anchorMin = *p.anchorMin;
  if (p.anchorMax) v.anchorMax = *p.anchorMax;
  if (p.pivot) v.pivot = *p.pivot;
  if (p.offset) v.offset = *p.offset;
  if (p.size) v.size = *p.size;
  if (p.scale) v.scale = *p.scale;
  return v;
}

UiRect RectLayout::rect() const {
  return uiLayoutRect(gameObject(), scene().services().screen);
}

UiRect RectLayout::screenRect() const {
  return uiScreenRect(gameObject(), scene().services().screen);
}

}  // namespace engine
