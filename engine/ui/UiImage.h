// A filled rectangle in its object's rectangle: solid colour, optionally
// rounded corners and a border drawn inside the edge. Radius and border
// are in layout units (see RectLayout). With `raycastTarget` the image
// catches pointer presses (see UiEventSystem): a press on it does not
// reach whatever lies behind it, nor the game's steering.
// Depends on the scene core, glm.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

namespace engine {

class UiImage : public Component {
 public:
  glm::vec4 color{1.0f};  // straight alpha
  float cornerRadius = 0.0f;
  float borderWidth = 0.0f;
  glm::vec4 borderColor{1.0f};
  bool raycastTarget = true;
  // Multiplies `color` when drawn; a control (Selectable) tints its
  // target image by state here, so the authored colour stays as set. The
  // image on a control's own object is drawn in the control's state as it
  // is at that moment instead (UiDrawList), never a frame late.
  glm::vec4 stateTint{1.0f};
};

}  // namespace engine
