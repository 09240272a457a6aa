// Steady play on a real GL context: a level driven with its visuals and the
// VHS pass, switched off and on as the settings screen does, creates and
// deletes no GL object once its first frames are drawn, its first data
// cubes' pickups included: what a moment will show is on the GPU ahead.
// Skipped where no window can open (no display); run it under Xvfb.
#include "engine/render/gl/GlRenderer.h"
#include "game/level/DataCube.h"
#include "game/render/VHSFeature.h"

#include "support/GameWorld.h"
#include "support/HiddenGlWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace game {
namespace {

TEST(SteadyPlay, NoGlObjectIsCreatedOrDeletedFrameByFrame) {
  std::string skipReason;
  std::unique_ptr<engine::SdlWindow> window(testing_support::openHiddenGlWindow(320, 180, skipReason));
  if (!window) GTEST_SKIP() << skipReason;
  std::string error;
  auto renderer =
      engine::GlRenderer::create(std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "shaders", &error);
  ASSERT_TRUE(renderer) << error;
  VHSFeature vhs;
  renderer->addFeature(vhs);
  testing_support::GameWorld world({testing_support::straightLevel("Steady")});
  world.settings.visuals = true;
  world.load();
  const engine::DrawableSize size = window->drawableSize();
  world.services.screen = {size.width, size.height};
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      world.frames(1);
      renderer->render(world.scene(), size.width, size.height);
    }
  };
  // The warm-up draws both ways (the pass's targets made) but stops short
  // of the first data cube (z 40): its pickup, the first flourish and
  // burst of play, comes in the counted rounds, as the two after it do.
  VHSFeature::isEnabled = false;
  frames(20);
  VHSFeature::isEnabled = true;
  frames(20);
  ASSERT_EQ(DataCube::numberCollected, 0) << "the warm-up stopped short of the first cube";
  const engine::gl::GlObjectTally before = engine::GlRenderer::glObjects();
  for (int round = 0; round < 14; ++round) {
    VHSFeature::isEnabled = round % 2 == 0;
    frames(30);
  }
  VHSFeature::isEnabled = true;
  const engine::gl::GlObjectTally after = engine::GlRenderer::glObjects();
  EXPECT_GE(DataCube::numberCollected, 2) << "the counted rounds picked cubes up";
  EXPECT_EQ(after.created, before.created);
  EXPECT_EQ(after.deleted, before.deleted);
  EXPECT_GT(renderer->stats().drawCalls, 5) << "the level was drawn";
  EXPECT_GT(before.live(), 20) << "the tally counts the renderer's objects";
  renderer.reset();
  EXPECT_LT(engine::GlRenderer::glObjects().live(), before.live())
      << "a renderer that is gone frees its objects";
}

}  // namespace
}  // namespace game
