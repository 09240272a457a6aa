// Steady play on a real GL context: a level driven with its visuals and the
// VHS pass, switched off and on as the settings screen does, creates and
// deletes no GL object once every part has been drawn once.
// Skipped where no window can open (no display); run it under Xvfb.
#include "engine/render/gl/GlRenderer.h"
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
  // The warm-up runs past the first data cube (z 40), so its pickup effect
  // has been drawn once; the rounds below pass the second one (z 80).
  VHSFeature::isEnabled = false;
  frames(90);
  VHSFeature::isEnabled = true;
  frames(90);
  const engine::gl::GlObjectTally before = engine::GlRenderer::glObjects();
  for (int round = 0; round < 4; ++round) {
    VHSFeature::isEnabled = round % 2 == 0;
    frames(30);
  }
  VHSFeature::isEnabled = true;
  const engine::gl::GlObjectTally after = engine::GlRenderer::glObjects();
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
