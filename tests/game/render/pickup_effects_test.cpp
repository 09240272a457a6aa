// The particle moments on the scene "Main": a collected cube plays its
// pickup where it stood and then leaves nothing behind, the portal's burst
// goes off when the gate shatters and dies out, and none of it moves the
// moment a cube counts.
#include "engine/effects/ParticleEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/GameObject.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <vector>

namespace {

using engine::GameObject;
using testing_support::GameWorld;

// Climbs the parent chain from the object. The root counts as being under itself, and a null
// object gives false.
bool isUnder(const GameObject* object, const GameObject& root) {
  for (; object; object = object->parent())
    if (object == &root) return true;
  return false;
}

// What the renderer would draw this frame under `root`: meshes and live
// particle effects.
struct Drawn {
  // Counts draw items rather than objects, so a renderer listed twice adds two.
  int meshes = 0;
  int effects = 0;
};

// Gathers a new frame from the scene's present state without drawing it, so callers must run a
// world frame first if they want to see the effect of a change.
Drawn drawnUnder(GameWorld& world, const GameObject& root) {
  engine::RenderFrame frame;
  engine::gatherRenderFrame(world.scene(), 16.0f / 9.0f, frame);
  Drawn drawn;
  // The three lists are pooled, so a mesh counts the same whichever list it lands in.
  for (const auto* list : {&frame.opaque, &frame.background, &frame.transparent})
    for (const engine::DrawItem& item : *list)
      if (isUnder(&item.renderer->gameObject(), root)) ++drawn.meshes;
  for (const engine::ParticleDraw& draw : frame.particles)
    if (isUnder(&draw.effect->gameObject(), root)) ++drawn.effects;
  return drawn;
}

class PickupEffects : public ::testing::Test {
 protected:
  PickupEffects() : world({testing_support::straightLevel("Level 1")}) {
    world.settings.visuals = true;
    world.load();
    world.frames(2);
  }
  GameWorld world;
};

// Follows one cube through waiting, collected, faded and retried. The same renderer pointers are
// read in every phase, so the pickup's parts must outlive both the collection and the retry.
TEST_F(PickupEffects, ACollectedCubePlaysItsPickupWhereItStoodThenLeavesNothing) {
  game::DataCube& cube = *world.level(0).cubes().at(0);
  GameObject& holder = cube.gameObject();
  GameObject& visible = cube.cube->gameObject();
  std::vector<engine::MeshRenderer*> pickupParts;
  // rfind with position 0 matches only at the start of the name: "Pickup Flash" would be taken,
  // "Old Pickup" would not.
  for (engine::MeshRenderer* renderer : holder.getComponentsInChildren<engine::MeshRenderer>())
    if (renderer->gameObject().name().rfind("Pickup", 0) == 0) pickupParts.push_back(renderer);
  ASSERT_EQ(pickupParts.size(), 2u) << "the ghost and the flash";
  // Reads the visible flags anew on every call, so the same lambda serves each phase.
  const auto shown = [&] {
    return std::count_if(pickupParts.begin(), pickupParts.end(),
                         [](const engine::MeshRenderer* r) { return r->visible; });
  };
  EXPECT_EQ(shown(), 0) << "nothing of the pickup while the cube waits";
  EXPECT_EQ(drawnUnder(world, holder).effects, 1) << "the data bits around the waiting cube";

  // Called directly, without the car. No frame runs before the next two checks, so the count and
  // the hiding must happen inside collect() itself.
  cube.collect();
  EXPECT_EQ(game::DataCube::numberCollected, 1) << "counted at once, as without the effect";
  EXPECT_FALSE(visible.activeSelf());
  world.frames(1);
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(drawnUnder(world, holder).effects, 2) << "the shards and the last data bits";
  // The parts' shared place is read from the parent of the first one. The cube's own transform can
  // still be read although its object is inactive.
  const glm::vec3 where = pickupParts[0]->gameObject().parent()->transform().position();
  EXPECT_LT(glm::distance(where, cube.cube->position()), 1e-4f) << "where the cube stood";

  world.seconds(1.6);
  EXPECT_EQ(drawnUnder(world, holder).effects, 0) << "every particle has died";
  EXPECT_EQ(shown(), 0) << "the ghost and the flash are hidden again";
  EXPECT_FALSE(visible.activeSelf());
  // Still 1: the end of the effect must not count the cube a second time.
  EXPECT_EQ(game::DataCube::numberCollected, 1);

  // The retry must bring back the same cube object, since the references taken at the top are used
  // again below.
  world.level(0).retry();
  world.frames(1);
  EXPECT_TRUE(visible.activeSelf());
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(drawnUnder(world, holder).effects, 1) << "the data bits again, no pickup";
}

TEST_F(PickupEffects, ThePortalBurstGoesOffWhenTheGateShattersAndDiesOut) {
  GameObject& portal = world.level(0).portal->gameObject();
  const Drawn before = drawnUnder(world, portal);
  EXPECT_EQ(before.effects, 0);
  // Shatters the gate directly, so the burst is tested without driving the car to the portal.
  world.level(0).shatter();
  world.frames(1);
  const Drawn bursting = drawnUnder(world, portal);
  EXPECT_EQ(bursting.effects, 2) << "the shards and the sparks";
  // A lower bound, so further meshes under the portal are allowed during the burst. Two seconds
  // later none may be left, the ring included.
  EXPECT_GE(bursting.meshes, 2) << "the ring and the flash (the gate is gone)";
  world.seconds(2.0);
  const Drawn after = drawnUnder(world, portal);
  EXPECT_EQ(after.effects, 0);
  EXPECT_EQ(after.meshes, 0);
}

TEST(PickupOnALaterLevel, ALevelDressedAtItsFirstShowingPlaysItsPickupToo) {
  GameWorld world({testing_support::straightLevel("Level 1"), testing_support::straightLevel("Level 2")});
  world.settings.visuals = true;
  world.load();
  world.frames(1);
  // Swaps the levels by hand through their active flags. The frame after that gives the second
  // level its first showing before its cubes are read.
  world.level(0).gameObject().setActive(false);
  world.level(1).gameObject().setActive(true);
  world.frames(1);
  game::DataCube& cube = *world.level(1).cubes().at(0);
  std::vector<engine::MeshRenderer*> parts;
  for (engine::MeshRenderer* renderer : cube.gameObject().getComponentsInChildren<engine::MeshRenderer>())
    if (renderer->gameObject().name().rfind("Pickup", 0) == 0) parts.push_back(renderer);
  ASSERT_EQ(parts.size(), 2u);
  for (const engine::MeshRenderer* part : parts) EXPECT_FALSE(part->visible) << "hidden while the cube waits";
  cube.collect();
  world.frames(1);
  for (const engine::MeshRenderer* part : parts) EXPECT_TRUE(part->visible);
  EXPECT_EQ(drawnUnder(world, cube.gameObject()).effects, 2);
}

// The frames at which the car's cubes counted, driving level 1 on its own.
std::vector<int> collectionFrames(bool visuals) {
  GameWorld world({testing_support::straightLevel("Level 1")});
  world.settings.visuals = visuals;
  world.load();
  std::vector<int> frames;
  // Starts from the count after loading, so only later changes are recorded.
  int counted = game::DataCube::numberCollected;
  // 540 frames, nine seconds at sixty frames a second.
  for (int frame = 0; frame < 60 * 9; ++frame) {
    world.frames(1);
    // Adds one entry for each frame in which the count changed. Two cubes counted in the same
    // frame would leave a single entry.
    if (game::DataCube::numberCollected != counted) {
      counted = game::DataCube::numberCollected;
      frames.push_back(frame);
    }
  }
  return frames;
}

TEST(PickupTiming, TheCarCollectsEachCubeAtTheSameFrameWithTheEffectsAsWithout) {
  const std::vector<int> plain = collectionFrames(false);
  // Makes sure there is something to compare: two runs that collected nothing would give equal
  // empty lists.
  ASSERT_EQ(plain.size(), 3u) << "the car drives through the three cubes of the straight road";
  // Compares exact frame numbers, so it relies on the drive being the same from run to run. A
  // pickup that shifted one cube by a single frame would fail.
  EXPECT_EQ(collectionFrames(true), plain);
}

}  // namespace
