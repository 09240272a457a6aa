/*
 * Lays a straight path that ends at the road's first point, against its starting direction, and
 * hangs a slab mesh built along it under the road's object, with the same width and material.
 */
#include "game/render/RoadLeadIn.h"

#include "engine/path/BezierPath.h"
#include "engine/path/RoadMesh.h"
#include "engine/path/scene/RoadComponents.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/render/VisualParts.h"

namespace game {

void addRoadLeadIn(engine::Scene& scene, engine::RoadMeshComponent& road, const engine::BezierPath& path,
                   float length) {
  // The renderer supplies the material, and a path without length has no direction to extend.
  const auto* drawn = road.gameObject().getComponent<engine::MeshRenderer>();
  if (!drawn || path.length() <= 0.0f) return;
  const glm::vec3 start = path.pointAtDistance(0.0f);
  const glm::vec3 back = -path.directionAtDistance(0.0f);
  // Ordered far end first, so it runs the road's way: 60, 30, then 0 units back by default.
  auto leadIn = engine::BezierPath::build({start + back * length, start + back * (length * 0.5f), start});
  if (!leadIn) return;
  engine::RoadMeshSettings settings;
  settings.roadWidth = road.roadWidth();
  // As the road's own mesh is made (the scene's builder): one texture repeat
  // per ten units.
  settings.textureTiling = 10.0f;
  visuals::addMeshObject(scene, &road.gameObject(), "Road Lead-in",
                         visuals::share(engine::makeRoadMesh(*leadIn, settings)), drawn->material);
}

}  // namespace game
