// What a fade changes: one opacity. Canvas groups are fadeable; the tween
// module knows nothing else of them, so it sits below the scene and the UI.
#pragma once

namespace engine {

struct Fadeable {
  float alpha = 1.0f;  // 0 transparent .. 1 opaque
};

}  // namespace engine
