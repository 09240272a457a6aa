// The game's look on the scene "Main": every part the game builds gets its
// visuals on the object the game drives (so collecting, shattering and
// switching levels show), and the look follows the level manager's choice.
#include "engine/core/Log.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/effects/RadialMask.h"
#include "engine/effects/Terrain.h"
#include "engine/effects/TrailEffect.h"
#include "engine/path/scene/RoadComponents.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using testing_support::GameWorld;

// Checks the look of a two-level world by inspecting render components and the gathered draw list,
// so no window or GL context is needed. The fixture loads a straight and a bend level with visuals
// on and runs two frames. Tests then find objects by name, change the level, map or environment,
// and look again. Some changes are checked straight after the call; those that the look picks up
// from the world's state need a further frame first.
class GameLook : public ::testing::Test {
 protected:
  // Visuals are switched on before load, and the two frames let the look settle before a test
  // takes its first readings.
  GameLook() : world({testing_support::straightLevel("Level 1"), testing_support::bendLevel("Level 2")}) {
    world.settings.visuals = true;
    world.load();
    world.frames(2);
  }

  // Walks each root depth first, parents before children, and doesn't test whether an object is
  // active, so hidden levels' objects are found too. The order matters: tests take index 0 as the
  // shown level's object. No match gives an empty list, on which at(0) throws and fails the test.
  std::vector<GameObject*> named(const std::string& name) {
    std::vector<GameObject*> found;
    for (GameObject* root : world.scene().roots()) collect(*root, name, found);
    return found;
  }
  static void collect(GameObject& object, const std::string& name, std::vector<GameObject*>& found) {
    if (object.name() == name) found.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i) collect(object.child(i), name, found);
  }
  // What the renderer would draw this frame.
  std::vector<const MeshRenderer*> drawn() {
    // The frame is gathered anew on each call, so a change made since the last call shows without
    // stepping the world.
    engine::RenderFrame frame;
    engine::gatherRenderFrame(world.scene(), 16.0f / 9.0f, frame);
    std::vector<const MeshRenderer*> all;
    for (const auto* list : {&frame.opaque, &frame.background, &frame.transparent})
      for (const engine::DrawItem& item : *list) all.push_back(item.renderer);
    return all;
  }
  bool isDrawn(const GameObject& object) {
    const auto list = drawn();
    const MeshRenderer* own = object.getComponent<MeshRenderer>();
    // Only the object's own renderer counts: an object without one is reported as not drawn even
    // if its children are.
    return own && std::find(list.begin(), list.end(), own) != list.end();
  }

  // GoogleTest constructs the fixture anew for each test, so a test may leave a level shattered or
  // a material changed.
  GameWorld world;
};

TEST_F(GameLook, EveryPartTheGameBuildsIsDrawnOnTheObjectTheGameDrives) {
  const auto roads = named("Road");
  ASSERT_EQ(roads.size(), 1u) << "the road of the level not on show is built when it is shown";
  ASSERT_NE(roads[0]->getComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(roads[0]->getComponent<MeshRenderer>()->material.shader, "road");
  const auto cubes = named("Cube");
  ASSERT_EQ(cubes.size(), 3u);  // the second level has none
  for (GameObject* cube : cubes) EXPECT_NE(cube->getComponent<MeshRenderer>(), nullptr);
  // Both levels have their gate from loading on, but only the shown level's gate, first in walk
  // order, has been given a renderer.
  const auto gates = named("Gate");
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_NE(gates[0]->getComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(gates[1]->getComponent<MeshRenderer>(), nullptr);
  for (int i = 0; i < 4; ++i) {
    const auto wheel = named("Wheel " + std::to_string(i));
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_NE(wheel[0]->getComponent<MeshRenderer>(), nullptr)
        << "on the wheel itself, so it spins and steers";
  }
  const auto* left = named("Left Trail").at(0)->getComponent<engine::TrailEffect>();
  const auto* right = named("Right Trail").at(0)->getComponent<engine::TrailEffect>();
  EXPECT_NE(left->color, right->color);

  // The sky is recognised here by its material's background flag, not by object name.
  const auto list = drawn();
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const MeshRenderer* r) {
    return r->material.background;
  })) << "a sky";
  EXPECT_TRUE(isDrawn(*roads[0]));
  EXPECT_TRUE(named("Moonlight").empty()) << "the scene has its own sun";
}

TEST_F(GameLook, ALevelNotOnShowIsBuiltAndDressedOnceWhenItIsFirstShown) {
  EXPECT_EQ(named("Road").size(), 1u);
  EXPECT_EQ(named("Gate Surface").size(), 1u);
  GameObject& second = world.level(1).gameObject();
  world.level(0).gameObject().setActive(false);
  second.setActive(true);
  // No frame runs between setActive and this count, so the road has to be built during the call
  // itself. The first level's road still counts although its level is now inactive, hence two.
  ASSERT_EQ(named("Road").size(), 2u);
  GameObject* road = named("Road").at(1);
  EXPECT_EQ(road->parent(), &second);
  ASSERT_NE(road->getComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(road->getComponent<MeshRenderer>()->material.shader, "road");
  EXPECT_TRUE(isDrawn(*road));
  EXPECT_TRUE(isDrawn(world.level(1).portal->child(0).gameObject())) << "its gate";
  EXPECT_EQ(named("Gate Surface").size(), 2u);
  // A second hide and show would raise the counts to three if building or dressing were tied to
  // each activation instead of the first.
  second.setActive(false);
  second.setActive(true);
  EXPECT_EQ(named("Road").size(), 2u) << "shown again, not built again";
  EXPECT_EQ(named("Gate Surface").size(), 2u) << "shown again, not dressed again";
}

// Everything a level is made of (road, cubes, portal, their glows and the
// light they throw) burns away with the terrain's mask at a transition; the
// car and the stargate, shown between levels, do not, nor do the effects
// (the portal's burst plays on through the dissolve).
TEST_F(GameLook, ALevelsPiecesGoWithTheLevelAndTheStargateStays) {
  // Other shaders have to opt in through a float of exactly 1; a material without that entry
  // counts as staying.
  auto goesWithLevel = [](const MeshRenderer& r) {
    if (r.material.shader == "road" || r.material.shader == "tree") return true;  // they always do
    for (const auto& [name, value] : r.material.floats)
      if (name == "_LevelDissolves") return value == 1.0f;
    return false;
  };
  std::vector<const MeshRenderer*> pieces;
  std::vector<GameObject*> stack{&world.level(0).gameObject()};
  while (!stack.empty()) {
    GameObject* object = stack.back();
    stack.pop_back();
    // Skipping before the children are pushed leaves out the effect's whole subtree, not just the
    // object itself.
    if (object->getComponent<engine::ParticleEffect>()) continue;
    if (const auto* r = object->getComponent<MeshRenderer>()) pieces.push_back(r);
    for (std::size_t i = 0; i < object->childCount(); ++i) stack.push_back(&object->child(i));
  }
  // Without a minimum, a walk that found nothing would let the loop below pass without checking a
  // thing.
  ASSERT_GE(pieces.size(), 10u) << "road, cubes with glows and pools, gate and its surface";
  for (const MeshRenderer* r : pieces)
    EXPECT_TRUE(goesWithLevel(*r)) << r->gameObject().name() << " (" << r->material.shader << ")";
  const auto* gate = world.map().stargate->gameObject().getComponent<MeshRenderer>();
  ASSERT_NE(gate, nullptr);
  EXPECT_FALSE(goesWithLevel(*gate)) << "the stargate shows between levels";
}

TEST_F(GameLook, ACollectedCubeAndAShatteredGateDisappear) {
  GameObject* cube = named("Cube").at(0);
  ASSERT_TRUE(isDrawn(*cube));
  // Checked with no frame in between: collecting has to take the cube out of the very next
  // gathered draw list.
  world.level(0).cubes().at(0)->collect();
  EXPECT_FALSE(isDrawn(*cube));

  GameObject* gate = named("Gate").at(0);
  ASSERT_TRUE(isDrawn(*gate));
  world.level(0).shatter();
  EXPECT_FALSE(isDrawn(*gate));
}

TEST_F(GameLook, TheGroundAndSkyFollowTheLevelLook) {
  GameObject* ground = named("Ground").at(0);
  GameObject* sky = named("Sky").at(0);
  // Plain auto makes a copy, so the values stay as they were when the material changes later.
  const auto groundBefore = ground->getComponent<MeshRenderer>()->material.vectors;
  const auto skyBefore = sky->getComponent<MeshRenderer>()->material.vectors;

  GameObject* mountains = named("Mountains").at(0);
  const auto mountainsBefore = mountains->getComponent<MeshRenderer>()->material.vectors;
  // What every road and every dissolve edge reads.
  auto published = [&] {
    std::vector<glm::vec4> values;
    for (const char* name : {"_RoadEdgeColor", "_RoadLaneColor", "_DissolveEdgeColor"}) {
      const auto value = world.services.shaderGlobals.getVector(name);
      EXPECT_TRUE(value.has_value()) << name;
      // A missing global fails the test but still adds an entry, which keeps both lists the same
      // length for the comparison by index.
      values.push_back(value.value_or(glm::vec4(0.0f)));
    }
    return values;
  };
  const auto neonBefore = published();

  world.map().terrain->materialTemplate = "ground-amber";
  world.services.environment.skyboxMaterial = "sky-ember";
  world.frames(1);
  EXPECT_NE(ground->getComponent<MeshRenderer>()->material.vectors, groundBefore);
  EXPECT_NE(sky->getComponent<MeshRenderer>()->material.vectors, skyBefore);
  // The sky's pieces below the horizon wear the same look.
  for (const char* piece : {"Sky Below 1", "Sky Below 2"})
    EXPECT_EQ(named(piece).at(0)->getComponent<MeshRenderer>()->material.vectors,
              sky->getComponent<MeshRenderer>()->material.vectors)
        << piece;
  EXPECT_NE(mountains->getComponent<MeshRenderer>()->material.vectors, mountainsBefore);
  const auto neonAfter = published();
  // Each colour has to differ, so one left at the old look is reported by its index.
  for (std::size_t i = 0; i < neonAfter.size(); ++i) EXPECT_NE(neonAfter[i], neonBefore[i]) << i;

  // Capture starts after the valid switch, so the single error expected over five frames can only
  // come from the unknown sky name.
  engine::LogCapture log;
  world.services.environment.skyboxMaterial = "sky-nowhere";
  world.frames(5);
  ASSERT_EQ(log.errors().size(), 1u) << "one line, not one a frame";
  EXPECT_NE(log.errors()[0].find("sky-nowhere"), std::string::npos);
}

TEST_F(GameLook, TheGroundHidesOutsideTheTerrainMaskOnlyWhileItIsNarrow) {
  GameObject* ground = named("Ground").at(0);
  EXPECT_EQ(ground->getComponent<MeshRenderer>()->material.shader, "ground");
  // A radius below the map's terrainRadius selects the dissolving shader on the next frame; a
  // radius equal to it, as set below, already counts as fully open.
  world.map().terrainDisolver->setRadius(50.0f);
  world.frames(1);
  EXPECT_EQ(ground->getComponent<MeshRenderer>()->material.shader, "ground_dissolve");
  world.map().terrainDisolver->setRadius(world.map().terrainRadius);
  world.frames(1);
  EXPECT_EQ(ground->getComponent<MeshRenderer>()->material.shader, "ground");
}

// The sky below the horizon lies behind the ground: drawn only while a
// camera might see some of it, through a dissolving ground or past its edge.
TEST_F(GameLook, TheSkyBelowTheHorizonIsDrawnOnlyWhereTheGroundMayLeaveItUncovered) {
  // The pointers are taken once and reused, as the pieces are only left out of drawing and not
  // rebuilt.
  const std::vector<GameObject*> below = {named("Sky Below 1").at(0), named("Sky Below 2").at(0)};
  auto belowDrawn = [&] {
    std::vector<bool> shown;
    for (GameObject* piece : below) shown.push_back(isDrawn(*piece));
    return shown;
  };
  const std::vector<bool> none = {false, false}, both = {true, true};
  EXPECT_TRUE(isDrawn(*named("Sky").at(0)));
  EXPECT_EQ(belowDrawn(), none);

  world.map().terrainDisolver->setRadius(50.0f);
  world.frames(1);
  EXPECT_EQ(belowDrawn(), both) << "the ground dissolves";
  // The ground is made whole again first, so that the camera's position alone decides the cases
  // that follow.
  world.map().terrainDisolver->setRadius(world.map().terrainRadius);
  world.frames(1);
  EXPECT_EQ(belowDrawn(), none);

  // Any camera of the scene counts, the ones not in use too: the level
  // manager may switch to one later in the frame.
  GameObject* menuCamera = world.map().menuCam;
  const glm::vec3 home = menuCamera->transform().localPosition;
  const engine::Terrain& terrain = *world.map().terrain;
  // The terrain's position is taken as its centre along x. With a centre of 0 and a size of 2000
  // the edge is at 1000, and the camera is tried at 700 and then at 1010.
  const float edge = terrain.transform().position().x + terrain.size * 0.5f;
  menuCamera->transform().localPosition = {edge - 300.0f, home.y, 0.0f};
  world.frames(1);
  EXPECT_EQ(belowDrawn(), (std::vector<bool>{false, true}))
      << "near the edge only the band next to the horizon shows";
  menuCamera->transform().localPosition = {edge + 10.0f, home.y, 0.0f};
  world.frames(1);
  EXPECT_EQ(belowDrawn(), both) << "past the edge";
  // Back at the home x and z, only the height can bring the pieces in: one unit under the
  // terrain's position plus its height.
  menuCamera->transform().localPosition = {home.x, terrain.transform().position().y + terrain.height - 1.0f,
                                           home.z};
  world.frames(1);
  EXPECT_EQ(belowDrawn(), both) << "below the ground";
  menuCamera->transform().localPosition = home;
  world.frames(1);
  EXPECT_EQ(belowDrawn(), none);
}

}  // namespace
