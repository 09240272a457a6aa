/*
 * Stacks child rectangles in a column with one pass over the children, carrying a running y that
 * grows by each placed child's height and the spacing.
 */
#include "engine/ui/StackLayout.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"

namespace engine {

void StackLayout::arrange() {
  float y = padding;
  bool first = true;
  const GameObject& object = gameObject();
  const bool portrait = scene().services().screen.portrait();
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    GameObject& child = object.child(i);
    RectLayout* layout = child.getComponent<RectLayout>();
    if (!child.activeSelf() || !layout) continue;
    if (!first) y += spacing;
    first = false;
    RectLayoutValues& v = layout->layout;
    v.anchorMin = {0.0f, 0.0f};
    v.anchorMax = {1.0f, 0.0f};
    v.pivot = {0.5f, 0.0f};
    v.offset = {0.0f, y};
    // The anchors already span the full width, so the size is an inset: padding 8 gives -16.
    v.size.x = -2.0f * padding;
    y += layout->values(portrait).size.y;
  }
  contentHeight_ = y + padding;
}

}  // namespace engine
