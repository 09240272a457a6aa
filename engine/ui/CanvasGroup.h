// A screen's (or a panel's) group of widgets with one opacity for all of
// them. The screens fade by tweening `alpha`; the UI draws and hit-tests
// its widgets through the group.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Fadeable.h"

namespace engine {

// `alpha` (from Fadeable) applies to the whole group.
class CanvasGroup : public Component, public Fadeable {
 public:
  bool interactable = true;    // controls in the group take input
  bool blocksRaycasts = true;  // the group catches pointer presses
};

}  // namespace engine
