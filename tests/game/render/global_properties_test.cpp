// The values the game hands every shader: the light matrix, each tree's
// own parallax factor, the car's position whatever its run state, and the
// trees along the roads that carry those factors.
#include "engine/core/Log.h"
#include "engine/physics/scene/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/render/GetGlobalMatrix.h"
#include "game/render/RandomTree.h"
#include "game/vehicle/Car.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using testing_support::GameWorld;

// Looks the factor up by name in the renderer's own material. An empty result means the material
// has no such entry, which keeps it apart from a factor of 0, a value the tests accept.
std::optional<float> parallaxOf(const MeshRenderer& renderer) {
  for (const auto& [name, value] : renderer.material.floats)
    if (name == "_Parallax_Factor") return value;
  return std::nullopt;
}

// Eight renderers start from one authored material whose factor is 0.5. After a frame each must
// hold a factor of its own, within 0 and kMaxFactor, while the authored copy still reads 0.5.
TEST(RandomTree, TreesSharingOneMaterialEachGetTheirOwnFactor) {
  GameWorld world({testing_support::straightLevel("Level 1")});
  world.load();
  engine::Material authored;
  authored.shader = "tree";
  authored.setFloat("_Parallax_Factor", 0.5f);
  std::vector<MeshRenderer*> trees;
  for (int i = 0; i < 8; ++i) {
    GameObject& tree = world.scene().createObject("Tree " + std::to_string(i));
    // The renderer goes on before RandomTree, so it is there whenever RandomTree looks for it.
    trees.push_back(&tree.addComponent<MeshRenderer>(nullptr, authored));
    tree.addComponent<game::RandomTree>();
  }
  world.frames(1);
  std::set<float> factors;
  for (MeshRenderer* tree : trees) {
    const auto factor = parallaxOf(*tree);
    // Stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(factor.has_value());
    EXPECT_GE(*factor, 0.0f);
    EXPECT_LE(*factor, game::RandomTree::kMaxFactor);
    factors.insert(*factor);
  }
  // A set drops duplicates: if two of the eight trees shared a factor, it would hold seven
  // entries.
  EXPECT_EQ(factors.size(), trees.size()) << "no two trees alike";
  EXPECT_EQ(authored.floats[0].second, 0.5f) << "the authored material is untouched";
}

TEST(RandomTree, WithoutARendererSaysSoAndGoesOn) {
  GameWorld world({testing_support::straightLevel("Level 1")});
  world.load();
  // Opened after load() and before the tree exists, so the single error counted below is the
  // tree's own.
  engine::LogCapture capture;
  world.scene().createObject("Bare Tree").addComponent<game::RandomTree>();
  world.frames(1);
  const std::vector<std::string> errors = capture.errors();
  // Exactly one error: a message repeated per frame would fail too. The assertion also guards
  // errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'Bare Tree' has RandomTree but no renderer"), std::string::npos) << errors[0];
}

TEST(GetGlobalMatrix, FollowsTheRotationInTheSameFrameAndIgnoresPositionAndScale) {
  GameWorld world({testing_support::straightLevel("Level 1")});
  world.load();
  GameObject& parent = world.scene().createObject("Light Rig");
  GameObject& light = world.scene().createObject("Sun", &parent);
  light.addComponent<game::GetGlobalMatrix>();
  // value() throws when no matrix has been published, which fails the test rather than comparing
  // against a default.
  const auto published = [&] { return world.scene().shaderGlobals().getMatrix("_LightMatrix").value(); };

  const glm::quat turns[] = {glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0))),
                             glm::angleAxis(-2.1f, glm::vec3(0, 1, 0)),
                             glm::angleAxis(1.3f, glm::normalize(glm::vec3(0.3f, -1, 0.5f)))};
  // The rig is turned as well. With an unturned parent, a matrix made from the light's local
  // rotation alone would pass.
  const glm::quat parentTurn = glm::angleAxis(0.4f, glm::vec3(0, 0, 1));
  parent.transform().localRotation = parentTurn;
  for (const glm::quat& turn : turns) {
    light.transform().localRotation = turn;
    // Only one frame lies between turning the light and reading the matrix, so a value lagging a
    // frame behind would still show the earlier rotation.
    world.frames(1);
    // The parent's turn stands on the left. Quaternion products don't commute, so swapping the two
    // would describe another orientation.
    const glm::mat4 expected = glm::mat4_cast(parentTurn * turn);
    const glm::mat4 m = published();
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], expected[c][r], 1e-5f) << c << "," << r;

    // The offset adds up over the three turns, ending at (90, -12, 36) from the start. With the
    // scales of 3 and 2 below, leaked scale would give axes of length 6 instead of 1, and leaked
    // position would show in the last column.
    light.transform().localPosition += glm::vec3(30, -4, 12);
    light.transform().localScale = glm::vec3(3.0f, 3.0f, 3.0f);
    parent.transform().localPosition = glm::vec3(-50, 20, 7);
    parent.transform().localScale = glm::vec3(2.0f);
    world.frames(1);
    const glm::mat4 moved = published();
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(moved[c][r], expected[c][r], 1e-5f) << "moved and scaled";
    // Only the scales go back to 1. The positions stay, so from the second turn on the first check
    // also runs on a displaced light.
    light.transform().localScale = glm::vec3(1.0f);
    parent.transform().localScale = glm::vec3(1.0f);
  }
}

TEST(CharacterPosition, FollowsTheCarWhilePausedAndAfterTheRunEnded) {
  // Each entry pairs a label for the failure messages with the static call that enters the state.
  // The lambdas capture nothing, so they convert to plain function pointers.
  const std::pair<const char*, void (*)()> states[] = {{"paused", [] { game::Car::pauseGame(); }},
                                                       {"level ended", [] { game::Car::endLevel(); }}};
  for (const auto& [state, enter] : states) {
    // A new world for each state, so the ended run is not entered from a paused one.
    GameWorld world({testing_support::straightLevel("Level 1")});
    world.load();
    world.seconds(1);
    enter();
    // Two places in turn: a position published once and then frozen could match the first but not
    // the second.
    for (const glm::vec3& to : {glm::vec3(3, 1, 20), glm::vec3(-2, 0.5f, 35)}) {
      world.car().transform().setPosition(to);
      world.frames(2);
      const glm::vec3 car = world.car().transform().position();
      const auto published = world.scene().shaderGlobals().getVector("_CharacterPosition");
      ASSERT_TRUE(published.has_value()) << state;
      // The published value is held against where the car really is, within 0.05. The looser 0.5
      // below only checks that the car has not driven off from where it was put.
      EXPECT_LT(glm::distance(glm::vec3(*published), car), 0.05f) << state;
      EXPECT_LT(glm::distance(car, to), 0.5f) << state << ": the car stays where it was put";
      EXPECT_EQ(published->w, 0.0f);
    }
  }
}

class Trees : public ::testing::Test {
 protected:
  Trees() : world({testing_support::straightLevel("Level 1"), testing_support::bendLevel("Level 2")}) {
    // Set before load(), so the first level is already shown with its visuals.
    world.settings.visuals = true;
    world.load();
    world.frames(2);
  }

  // Looks only at the level's direct children and returns them in child order. A tree nested
  // deeper would not be found.
  std::vector<GameObject*> treesOf(GameObject& level) {
    std::vector<GameObject*> found;
    for (std::size_t i = 0; i < level.childCount(); ++i)
      if (level.child(i).getComponent<game::RandomTree>()) found.push_back(&level.child(i));
    return found;
  }

  GameWorld world;
};

TEST_F(Trees, LineTheRoadClearOfItWithoutCollidersEachClumpSwayingItsOwnWay) {
  GameObject& level = world.level(0).gameObject();
  const std::vector<GameObject*> trees = treesOf(level);
  // Without this floor a level with no trees would pass: the loop would check nothing and 0 would
  // equal 0.
  ASSERT_GE(trees.size(), 2u);
  std::set<float> factors;
  const engine::BezierPath& road = *game::MapManager::getCurrentPath();
  for (GameObject* tree : trees) {
    EXPECT_EQ(tree->getComponentInChildren<engine::Collider>(), nullptr) << "scenery never stops the car";
    const auto* renderer = tree->getComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->material.shader, "tree");
    factors.insert(parallaxOf(*renderer).value());
    // Every vertex stays well off the road.
    const glm::mat4 toWorld = tree->transform().localToWorld();
    for (const glm::vec3& p : renderer->mesh->positions) {
      const glm::vec3 at = glm::vec3(toWorld * glm::vec4(p, 1.0f));
      // The inner query finds the road's height near the vertex, and the outer one repeats the
      // search from that height. A high treetop therefore doesn't sway which road point counts as
      // nearest. The distance then uses x and z only: with a width of 4, every vertex must be more
      // than 9 away.
      const glm::vec3 onRoad = road.closestPoint({at.x, road.closestPoint(at).y, at.z});
      EXPECT_GT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(onRoad.x, onRoad.z)),
                world.level(0).width + 5.0f)
          << tree->name();
    }
  }
  EXPECT_EQ(factors.size(), trees.size());
}

}  // namespace
