// The gate at the end of a level. At scene start it snaps onto the road near
// its authored position, as wide as the road, facing along it.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class Portal : public engine::Component {
 protected:
  void start() override;
};

}  // namespace game
