// The car's look: a low-poly body of a few boxes with glowing lights and
// side strips, four wheels on the car's own wheel objects (so they spin and
// steer with them), and the colours of its light trails and tyre tracks.
#pragma once

namespace engine {
class Scene;
}  // namespace engine

namespace game {

struct CarParts;

// `parts.car` must be set.
void addCarVisuals(engine::Scene& scene, const CarParts& parts);

}  // namespace game
