// The game's particle moments: the data bits rising around a data cube and
// its pickup (a flash, the cube spinning out as a ghost, shards in its
// colour), and the portal's burst when the car shatters it (an arch of
// sparks flying on with the car, a ring and a flash). The level code plays
// and stops the authored effects; the pieces here watch for those moments
// and add the rest.
#pragma once

namespace engine {
class ParticleEffect;
class Scene;
}  // namespace engine

namespace game {

class DataCube;

void addDataCubeEffects(engine::Scene& scene, DataCube& cube);
// `burst` is the portal's authored effect, which the level plays when the
// car reaches the portal.
void addPortalBurstEffects(engine::Scene& scene, engine::ParticleEffect& burst);

}  // namespace game
