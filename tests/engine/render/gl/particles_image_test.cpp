// Particles on a real GL context in a hidden window: a burst in front of
// the camera lights the picture in one draw call, and once its particles
// have died the picture is the empty scene again.
// Skipped where no window can open (no display); run it under Xvfb.
#include "engine/effects/ParticleEffect.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"

#include "support/HiddenGlWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

const std::filesystem::path kShaders = std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "shaders";

class ParticlesImage : public testing_support::HiddenGlWindowSuite<ParticlesImage, 160, 90> {
 protected:
  void SetUp() override {
    if (!window_) GTEST_SKIP() << skipReason_;
    GameObject& eye = scene.createObject("Camera");
    eye.transform().localPosition = {0, 0, -10};
    eye.addComponent<VirtualCamera>();
  }

  // Pixels brighter than the clear colour.
  int litPixels(GlRenderer& renderer) {
    const DrawableSize size = window_->drawableSize();
    renderer.render(scene, size.width, size.height);
    const std::vector<std::uint8_t> pixels = renderer.readPixels(nullptr, nullptr);
    int lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] > 60) ++lit;
    return lit;
  }

  Services services;
  Scene scene{"Particles", services};
};

TEST_F(ParticlesImage, ABurstLightsThePictureInOneDrawAndIsGoneWhenItsParticlesDie) {
  std::string error;
  auto renderer = GlRenderer::create(kShaders, &error);
  ASSERT_TRUE(renderer) << error;
  auto& burst = scene.createObject("Burst").addComponent<ParticleEffect>();
  burst.settings.burst = 50;
  burst.settings.speed = {2.0f, 4.0f};
  burst.settings.size = {0.4f, 0.6f};
  burst.settings.lifetime = {0.5f, 1.0f};
  burst.settings.startColor = {1.0f, 0.2f, 0.8f, 1.0f};
  EXPECT_EQ(litPixels(*renderer), 0) << "nothing before the play";
  burst.play();
  services.time.time = 0.2;
  EXPECT_GT(litPixels(*renderer), 40);
  EXPECT_EQ(renderer->stats().drawCalls, 1) << "every particle in one draw";
  EXPECT_EQ(renderer->stats().particles, 50);
  services.time.time = 1.5;
  EXPECT_EQ(litPixels(*renderer), 0);
  EXPECT_EQ(renderer->stats().drawCalls, 0);
}

}  // namespace
}  // namespace engine
