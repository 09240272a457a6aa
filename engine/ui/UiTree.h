// The UI as laid out this moment: every active object under the scene's
// roots with its place on screen, its opacity, its clip and whether it
// takes input, in drawing order (parents before children, siblings in
// order). Drawing and pointer hit-testing read the same walk, so what a
// press hits is what the player sees there. Rebuilt on demand; the vector
// is reused. Depends on the scene core and the widgets.
#pragma once

#include "engine/core/Screen.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <vector>

namespace engine {

class GameObject;
class Label;
class Scene;
class Selectable;
class UiImage;

struct UiNode {
  const GameObject* object = nullptr;
  UiRect rect;                 // screen pixels, normalised (mirroring undone)
  UiRect clip;                 // the masks above (and its own, for children)
  float alpha = 1.0f;          // product of the enabled CanvasGroups down to it
  float pixelsPerUnit = 1.0f;  // canvas scale times |scale| (smaller axis)
  glm::vec2 scaleSign{1.0f};   // -1 on a mirrored axis
  bool interactable = true;    // every group down to it interactable
  bool blocksRaycasts = true;  // every group down to it blocks raycasts
  std::size_t depth = 0;       // in the hierarchy, root 0
  // The object's enabled widgets, found once by the walk.
  const UiImage* image = nullptr;
  const Label* label = nullptr;
  const Selectable* control = nullptr;
  bool mask = false;  // an enabled Mask
  bool showMaskGraphic = true;
};

// Objects whose group alpha has reached 0 are still listed (they may still
// block presses) unless `skipInvisible` is set (drawing).
void collectUiNodes(const Scene& scene, const Screen& screen, std::vector<UiNode>& out,
                    bool skipInvisible = false);

// One object's rectangle without walking the whole scene: in layout units
// of its canvas before scale (`uiLayoutRect`), or on screen (`uiScreenRect`).
UiRect uiLayoutRect(const GameObject& object, const Screen& screen);
UiRect uiScreenRect(const GameObject& object, const Screen& screen);

}  // namespace engine
