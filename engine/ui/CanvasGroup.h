// A screen's (or a panel's) group of widgets with one opacity for all of
// them. The screens fade by tweening `alpha`; the UI draws and hit-tests
// its widgets through the group.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;  // 0 transparent .. 1 opaque, applied to the whole group
};

}  // namespace engine
