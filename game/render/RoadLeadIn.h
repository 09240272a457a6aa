// Road drawn before a road's start: a straight piece of the same slab,
// reaching back further than the chase camera sees from the spawn point, so
// that at a level's start (in portrait most of all) the camera never shows
// where the road begins and the grid below its cut end. Only drawn: the car
// starts ahead of it and is put back there, and its road ends at the start.
#pragma once

namespace engine {
class BezierPath;
class RoadMeshComponent;
class Scene;
}  // namespace engine

namespace game {

// Must follow the road's own visuals: the lead-in takes the road's material.
// `length` is a whole number of ten-unit dash cycles, so the centre line runs
// on across the joint.
void addRoadLeadIn(engine::Scene& scene, engine::RoadMeshComponent& road, const engine::BezierPath& path,
                   float length = 60.0f);

}  // namespace game
