// The terrain under the roads. The game picks its material by name; the
// renderer draws it with that material.
#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace engine {

class Terrain : public Component {
 public:
  std::string materialTemplate = "ground";
  float size = 4000.0f;   // side of the square it covers, centred on its object
  float height = -30.0f;  // below the roads
};

}  // namespace engine
