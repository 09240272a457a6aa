// Clips everything below its object to the object's rectangle on screen:
// drawing (glyphs and images are cut at the edge, not dropped whole) and
// pointer hits alike. Masks nest: a child of two masks shows only where
// both do. `showGraphic` false hides the object's own image while it
// still clips. Depends on the scene core.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Mask : public Component {
 public:
  bool showGraphic = true;
};

}  // namespace engine
