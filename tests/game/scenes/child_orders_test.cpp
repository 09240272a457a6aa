// The game reaches the parts of its screens by their ids and the parts of
// its level objects through what the scene's builder hands over, never by
// position. The scene "Main" still keeps the documented child orders, which
// tools and readers of the scene rely on; this checks them once, on what the
// game builds from its own files (assets/ui and assets/levels).
#include "engine/audio/AudioSource.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/physics/scene/Collider.h"
#include "engine/ui/CanvasGroup.h"
#include "game/level/DataCube.h"
#include "game/level/Level.h"
#include "game/level/LevelFile.h"
#include "game/level/MapManager.h"
#include "game/level/Portal.h"
#include "game/ui/UIManager.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;

TEST(ChildOrders, TheScreensAndTheLevelObjectsKeepTheirDocumentedOrder) {
  std::string error;
  auto levels =
      game::loadLevelList(std::string(NEON_SOURCE_DIR) + "/assets/levels", &error, game::RoadCheck::Later);
  ASSERT_TRUE(levels) << error;
  testing_support::GameWorld world(*levels);
  world.load();
  world.frames(1);

  game::UIManager& ui = *game::UIManager::instance;
  // The menu's third child is the level list panel.
  ASSERT_NE(ui.levelPanelUI, nullptr);
  GameObject& menu = ui.menuUI->gameObject();
  ASSERT_GT(menu.childCount(), 2u);
  EXPECT_EQ(&menu.child(2), &ui.levelPanelUI->gameObject());
  // The end screen's first two children: the normal-mode, then the hard-mode message.
  GameObject& end = ui.endUI->gameObject();
  ASSERT_GT(end.childCount(), 1u);
  EXPECT_EQ(&end.child(0), ui.endNormal);
  EXPECT_EQ(&end.child(1), ui.endHard);
  EXPECT_NE(ui.endNormal, nullptr);
  EXPECT_NE(ui.endHard, nullptr);
  // The tutorial's children are its pages, page 0 first.
  GameObject& tutorial = ui.tutoUI->gameObject();
  ASSERT_FALSE(ui.tutoPages.empty());
  ASSERT_EQ(tutorial.childCount(), ui.tutoPages.size());
  for (std::size_t i = 0; i < ui.tutoPages.size(); ++i) EXPECT_EQ(&tutorial.child(i), ui.tutoPages[i]) << i;

  // The children of levelsHolder are the level objects, in level order.
  game::MapManager& map = world.map();
  ASSERT_EQ(map.levelsHolder->childCount(), levels->size());
  ASSERT_EQ(map.levels.size(), levels->size());
  for (std::size_t i = 0; i < map.levels.size(); ++i) {
    game::Level& level = *map.levels[i];
    GameObject& object = level.gameObject();
    SCOPED_TRACE(object.name());
    EXPECT_EQ(&map.levelsHolder->child(i).gameObject(), &object);
    EXPECT_EQ(object.name(), (*levels)[i].name);
    // Child 0 is the spawn point.
    ASSERT_GT(object.childCount(), 0u);
    EXPECT_EQ(&object.child(0).transform(), level.spawnPoint);
    // The portal: a direct child of the level, with its Portal, its sound,
    // its gate as child 0 and a particle effect among its descendants.
    ASSERT_NE(level.portal, nullptr);
    EXPECT_EQ(level.portal->parent(), &object.transform());
    GameObject& portal = level.portal->gameObject();
    EXPECT_NE(portal.getComponent<game::Portal>(), nullptr);
    EXPECT_NE(portal.getComponent<engine::AudioSource>(), nullptr);
    ASSERT_GT(portal.childCount(), 0u);
    EXPECT_EQ(&portal.child(0), level.portalGate);
    EXPECT_NE(portal.getComponentInChildren<engine::ParticleEffect>(true), nullptr);
    // Each data cube: child 0 its particle effect, child 1 the visible cube,
    // the "DataCube" trigger on a direct child, the sound on the cube itself.
    ASSERT_EQ(level.getCubesNumber(), static_cast<int>((*levels)[i].dataCubes.size()));
    for (game::DataCube* cube : level.cubes()) {
      GameObject& holder = cube->gameObject();
      SCOPED_TRACE(holder.name());
      ASSERT_GT(holder.childCount(), 1u);
      EXPECT_EQ(holder.child(0).getComponent<engine::ParticleEffect>(), cube->matrix);
      EXPECT_NE(cube->matrix, nullptr);
      EXPECT_EQ(&holder.child(1).transform(), cube->cube);
      EXPECT_NE(holder.getComponent<engine::AudioSource>(), nullptr);
      bool trigger = false;
      for (std::size_t c = 0; c < holder.childCount(); ++c) {
        const auto* collider = holder.child(c).getComponent<engine::Collider>();
        trigger = trigger || (collider && collider->isTrigger && collider->tag == "DataCube");
      }
      EXPECT_TRUE(trigger);
    }
  }
}

}  // namespace
