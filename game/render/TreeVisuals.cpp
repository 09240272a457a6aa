#include "game/render/TreeVisuals.h"

#include "engine/path/scene/RoadComponents.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/render/Palette.h"
#include "game/render/RandomTree.h"
#include "game/render/VisualParts.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace game {
namespace {

using namespace visuals;

// One clump every this many metres of road, on alternating sides: a few
// dozen draws per level at most, all of them tiny.
constexpr float kClumpSpacing = 50.0f;
constexpr int kMaxClumps = 30;
constexpr int kTreesPerClump = 5;
// Clear of the road's edge, so that the car, the cubes and the road stay in
// view; trees of another stretch of a winding road are kept as far off.
constexpr float kClearance = 11.0f;
// The trees stand on nothing: they rise from below the floating road, the
// tops a few metres above it.
constexpr float kBaseBelowRoad = 14.0f;

struct TreeKind {
  glm::vec3 body;  // lit colour
  glm::vec3 rim;   // the neon edge
  int segments;
  bool stacked;  // two cones, a pine; else one spire
};

// One kind per group of ten levels, after the group's colours.
const std::array<TreeKind, 4> kKinds{{
    {{0.03f, 0.05f, 0.09f}, palette::kCyan, 6, true},
    {{0.06f, 0.02f, 0.07f}, palette::kMagenta, 4, false},
    {{0.07f, 0.03f, 0.02f}, {1.0f, 0.4f, 0.12f}, 5, true},
    {{0.05f, 0.03f, 0.1f}, palette::kViolet, 3, false},
}};

// A fixed scatter, the same every run.
float scatter(int i, int salt) {
  const float x = std::sin(static_cast<float>(i * 97 + salt * 233) * 12.9898f) * 43758.5453f;
  return x - std::floor(x);
}

// Trees of one clump around its origin, the base of each at y = 0 (the
// shader sways a vertex by its height above the base).
engine::MeshData clumpMesh(const TreeKind& kind, int clump) {
  engine::MeshData mesh;
  for (int t = 0; t < kTreesPerClump; ++t) {
    const int seed = clump * kTreesPerClump + t;
    const float angle = glm::two_pi<float>() * scatter(seed, 1);
    const float spread = 2.0f + 5.0f * scatter(seed, 2);
    const float height = kBaseBelowRoad + 3.0f + 6.0f * scatter(seed, 3);
    const float radius = (kind.stacked ? 0.2f : 0.12f) * height;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {std::sin(angle) * spread, 0.0f, std::cos(angle) * spread});
    m = glm::rotate(m, scatter(seed, 4) * glm::two_pi<float>(), glm::vec3(0, 1, 0));
    engine::appendMesh(mesh, engine::makeCone(radius, height, kind.segments), m);
    if (kind.stacked) {
      const glm::mat4 upper = glm::translate(m, {0.0f, height * 0.45f, 0.0f});
      engine::appendMesh(mesh, engine::makeCone(radius * 0.75f, height * 0.55f, kind.segments), upper);
    }
  }
  return mesh;
}

engine::Material treeMaterial(const TreeKind& kind) {
  engine::Material m;
  m.shader = "tree";
  m.color = palette::opaque(kind.body);
  m.setVector("_RimColor", {kind.rim, 0.9f});
  m.setFloat("_Parallax_Factor", 0.0f);
  m.order = 5;
  // The sway (tree.vert) moves the top of the tallest tree, 23 m, by up to
  // 0.05 * 23^2 * 0.08 = 2.1 m across and 0.8 m along.
  m.boundsMargin = 3.0f;
  // The terrain's dissolve mask cuts the trees only between levels; its
  // edge glows up to eight bands (1 m) inside the radius.
  m.maskedShader = "tree_dissolve";
  m.maskGlobal = "_TerrainDissolve";
  m.maskMargin = 9.0f;
  m.hiddenPastMask = true;
  return m;
}

}  // namespace

void addTreeVisuals(engine::Scene& scene, engine::GameObject& level, const engine::PathComponent& road,
                    float roadHalfWidth, int group) {
  const engine::BezierPath& path = road.path();
  const TreeKind& kind = kKinds[static_cast<std::size_t>(((group % 4) + 4) % 4)];
  // One authored material for the level's trees; RandomTree gives each
  // clump's renderer its own factor.
  const engine::Material shared = treeMaterial(kind);
  const float keepOff = roadHalfWidth + kClearance;
  const int clumps = std::min(kMaxClumps, static_cast<int>(path.length() / kClumpSpacing));
  for (int i = 0; i < clumps; ++i) {
    const float along = (static_cast<float>(i) + 0.5f + 0.4f * (scatter(i, 5) - 0.5f)) * kClumpSpacing;
    const glm::vec3 centre = path.pointAtDistance(along);
    const glm::vec3 ahead = path.directionAtDistance(along);
    glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), ahead);
    if (glm::dot(side, side) < 1e-6f) continue;
    side = glm::normalize(side) * (i % 2 == 0 ? 1.0f : -1.0f);
    // The clump's trees spread up to 7 m around its origin.
    const float out = keepOff + 7.0f + 14.0f * scatter(i, 6);
    const glm::vec3 at = centre + side * out;
    const glm::vec3 nearest = path.closestPoint(at);
    const glm::vec2 apart(at.x - nearest.x, at.z - nearest.z);
    if (glm::length(apart) < keepOff + 7.0f) continue;  // another stretch of the road passes close
    MeshPtr mesh = share(clumpMesh(kind, i));
    engine::MeshRenderer& trees =
        addMeshObject(scene, &level, "Trees " + std::to_string(i + 1), std::move(mesh), shared);
    trees.gameObject().transform().setPosition({at.x, centre.y - kBaseBelowRoad, at.z});
    trees.gameObject().addComponent<RandomTree>();
  }
}

}  // namespace game
