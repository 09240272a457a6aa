// The world's shaders read the values the game publishes to all of them:
// the sky gives way to space as "_SkyboxFade" goes from 1 to 0, painted
// surfaces take their light's direction from "_LightMatrix", and the
// dissolve masks hide what lies outside them behind a glowing edge.
// Skipped where no window can open (no display); run it under Xvfb.
#include "engine/effects/Light.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"

#include "support/HiddenGlWindow.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

class WorldShaders : public testing_support::HiddenGlWindowSuite<WorldShaders, 160, 90> {
 protected:
  void SetUp() override {
    if (!window_) GTEST_SKIP() << skipReason_;
    std::string error;
    renderer = GlRenderer::create(std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "shaders", &error);
    ASSERT_TRUE(renderer) << error;
    width = window_->drawableSize().width;
    height = window_->drawableSize().height;
    camera = &scene.createObject("Main Camera");
    camera->transform().localPosition = {0, 0, -6};
    camera->transform().lookAt({0, 0, 0});
    camera->addComponent<VirtualCamera>().fieldOfView = 60.0f;
  }

  struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
  };

  // The picture's centre pixel.
  Rgb centre() {
    renderer->render(scene, width, height);
    const std::vector<std::uint8_t> pixels = renderer->readPixels(nullptr, nullptr);
    const std::size_t i = (static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(width / 2)) *
                          4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  int centreBrightness() { return centre().sum(); }

  // A white light straight down.
  void addSunFromAbove() {
    GameObject& sun = scene.createObject("Sun");
    sun.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    auto& light = sun.addComponent<Light>();
    light.kind = LightKind::Directional;
    light.intensity = 1.0f;
  }

  Services services;
  Scene scene{"World Shaders", services};
  std::unique_ptr<GlRenderer> renderer;
  GameObject* camera = nullptr;
  int width = 0;
  int height = 0;
};

TEST_F(WorldShaders, TheSkyFadesToSpaceWithSkyboxFade) {
  Material sky;
  sky.shader = "sky";
  sky.background = true;
  sky.setVector("_ZenithColor", {0.1f, 0.3f, 0.9f, 1.0f});
  sky.setVector("_HorizonColor", {0.1f, 0.3f, 0.9f, 1.0f});
  scene.createObject("Sky").addComponent<MeshRenderer>(
      std::make_shared<const MeshData>(makeSphere(500.0f, 24, 12, true)), sky);
  std::vector<int> seen;
  for (float fade : {1.0f, 0.5f, 0.0f}) {
    services.shaderGlobals.setFloat("_SkyboxFade", fade);
    seen.push_back(centreBrightness());
  }
  EXPECT_GT(seen[0], 250) << "the sky shown";
  EXPECT_LT(seen[1], seen[0] - 60) << "half way";
  EXPECT_GT(seen[1], seen[2] + 60);
  EXPECT_LT(seen[2], 20) << "space";
}

TEST_F(WorldShaders, PaintedSurfacesTakeTheirLightFromTheLightMatrix) {
  Material paint;
  paint.shader = "lit";
  paint.color = {1.0f, 1.0f, 1.0f, 1.0f};
  scene.createObject("Car").addComponent<MeshRenderer>(std::make_shared<const MeshData>(makeBox({3, 3, 3})),
                                                       paint);
  // The sun's own direction lights the face the camera sees edge-on only,
  // from above: what lights that face is the light matrix.
  GameObject& sun = scene.createObject("Sun");
  sun.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  auto& light = sun.addComponent<Light>();
  light.kind = LightKind::Directional;
  light.intensity = 1.0f;

  // Forward (+z) travelling into the face the camera sees, then away from it.
  services.shaderGlobals.setMatrix("_LightMatrix", glm::mat4(1.0f));
  const int towards = centreBrightness();
  services.shaderGlobals.setMatrix("_LightMatrix",
                                   glm::mat4_cast(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0))));
  const int away = centreBrightness();
  EXPECT_GT(towards, away + 150) << "lit " << towards << ", unlit " << away;
}

// Each surface a dissolve mask cuts, with the mask it reads: the ground and
// the mountains (between levels), the road and the level's glowing pieces
// (cubes and portals), and the car's parts.
struct DissolvingSurface {
  const char* shader;
  const char* mask;
  const char* flag;  // the material's switch for the mask, if it has one
  // The variant the renderer draws while the mask can cut the surface
  // (Material::maskedShader), if `shader` leaves the mask to one.
  const char* masked = nullptr;
};

class DissolveEdges : public WorldShaders, public ::testing::WithParamInterface<DissolvingSurface> {};

TEST_P(DissolveEdges, AClosedMaskHidesTheSurfaceAndItsEdgeGlowsInTheAccentColour) {
  const DissolvingSurface& surface = GetParam();
  const int background = centreBrightness();
  // Looking down on a white floor at 45 degrees; the centre pixel sees the
  // world's origin.
  camera->transform().localPosition = {0, 6, -6};
  camera->transform().lookAt({0, 0, 0});
  addSunFromAbove();
  Material m;
  m.shader = surface.shader;
  m.color = {1.0f, 1.0f, 1.0f, 1.0f};
  if (surface.flag) m.setFloat(surface.flag, 1.0f);
  if (surface.masked) {
    m.maskedShader = surface.masked;
    m.maskGlobal = surface.mask;
  }
  scene.createObject("Floor").addComponent<MeshRenderer>(
      std::make_shared<const MeshData>(makePlane(200.0f, 200.0f, 8)), m);
  services.shaderGlobals.setVector("_DissolveEdgeColor", {1.0f, 0.0f, 0.0f, 1.0f});
  // The mask's centre is 30 units to the side of the point the camera sees.
  auto maskRadius = [&](float radius) {
    services.shaderGlobals.setVector(surface.mask, {30.0f, 0.0f, 0.0f, radius});
    return centre();
  };

  const Rgb open = maskRadius(1.0e7f);
  EXPECT_GT(open.g, 180) << surface.shader << ": inside the mask, the white floor";
  EXPECT_GT(open.b, 180) << surface.shader;
  const Rgb closed = maskRadius(0.0f);
  EXPECT_LE(closed.sum(), background + 6) << surface.shader << ": a closed mask hides it all";
  const Rgb beyond = maskRadius(26.0f);
  EXPECT_LE(beyond.sum(), background + 6) << surface.shader << ": well outside the mask it is gone";
  const Rgb edge = maskRadius(29.9f);
  EXPECT_GT(edge.r, 200) << surface.shader << ": just past the radius the edge burns";
  EXPECT_LT(edge.g, 130) << surface.shader << ": in the accent colour, not the floor's white";
  EXPECT_LT(edge.b, 130) << surface.shader;
}

INSTANTIATE_TEST_SUITE_P(
    WorldShaders, DissolveEdges,
    ::testing::Values(DissolvingSurface{"ground_dissolve", "_TerrainDissolve", nullptr, nullptr},
                      DissolvingSurface{"scenery_dissolve", "_TerrainDissolve", nullptr, nullptr},
                      DissolvingSurface{"road", "_TerrainDissolve", nullptr, "road_dissolve"},
                      DissolvingSurface{"neon", "_TerrainDissolve", "_LevelDissolves", nullptr},
                      DissolvingSurface{"lit", "_CarDissolve", "_Dissolves", nullptr},
                      DissolvingSurface{"neon", "_CarDissolve", "_Dissolves", nullptr}),
    [](const ::testing::TestParamInfo<DissolvingSurface>& surface) {
      const bool ofLevel = surface.param.flag && surface.param.flag[1] == 'L';
      return std::string(surface.param.shader) + (ofLevel ? "_with_level" : "");
    });

// Benchmarks tell a frame's cost apart by leaving one shader's draws out;
// the shader that counts is the one chosen for the draw, the masked
// variant while the mask cuts the mesh.
TEST_F(WorldShaders, SkippedShadersLeaveOutTheDrawsThatWouldUseThem) {
  const int background = centreBrightness();
  camera->transform().localPosition = {0, 6, -6};
  camera->transform().lookAt({0, 0, 0});
  addSunFromAbove();
  Material m;
  m.shader = "road";
  m.maskedShader = "road_dissolve";
  m.maskGlobal = "_TerrainDissolve";
  m.color = {1.0f, 1.0f, 1.0f, 1.0f};
  scene.createObject("Floor").addComponent<MeshRenderer>(
      std::make_shared<const MeshData>(makePlane(200.0f, 200.0f, 8)), m);
  services.shaderGlobals.setVector("_TerrainDissolve", {0.0f, 0.0f, 0.0f, 1.0e7f});
  const int shown = centreBrightness();
  ASSERT_GT(shown, background + 300);
  renderer->setSkippedShaders({"road_dissolve"});
  EXPECT_EQ(centreBrightness(), shown) << "the mask holds the floor: it draws with the plain road";
  renderer->setSkippedShaders({"road"});
  EXPECT_LE(centreBrightness(), background + 6);
  // A mask that cuts the floor switches it to the variant, which is left out now.
  services.shaderGlobals.setVector("_TerrainDissolve", {0.0f, 0.0f, 0.0f, 50.0f});
  renderer->setSkippedShaders({"road_dissolve"});
  EXPECT_LE(centreBrightness(), background + 6);
  renderer->setSkippedShaders({});
  EXPECT_GT(centreBrightness(), background + 300) << "inside the mask's radius the floor shows";
}

// The light around a level's pieces (a cube's halo and the pool it throws
// on the road, a portal's face) goes with the level too: added over the
// scene, it shows with the mask open and not at all with it closed.
struct LevelGlow {
  const char* shader;
  bool flat;  // lying on the ground (a pool) rather than standing up
};

class LevelGlows : public WorldShaders, public ::testing::WithParamInterface<LevelGlow> {};

TEST_P(LevelGlows, GoWithTheLevelWhenItsMaskCloses) {
  const LevelGlow& glow = GetParam();
  const int background = centreBrightness();
  camera->transform().localPosition = {0, 6, -6};
  camera->transform().lookAt({0, 0, 0});
  Material m;
  m.shader = glow.shader;
  m.emission = {1.0f, 1.0f, 1.0f};
  m.opacity = 1.0f;
  m.blend = BlendMode::Additive;
  m.doubleSided = true;
  m.setFloat("_LevelDissolves", 1.0f);
  GameObject& piece = scene.createObject("Glow");
  piece.addComponent<MeshRenderer>(
      std::make_shared<const MeshData>(glow.flat ? makePlane(4.0f, 4.0f) : makeQuad(4.0f, 4.0f)), m);
  // The quad's middle, where the portal's face and the halo both show.
  if (!glow.flat) piece.transform().localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0));
  auto maskRadius = [&](float radius) {
    services.shaderGlobals.setVector("_TerrainDissolve", {30.0f, 0.0f, 0.0f, radius});
    return centre().sum();
  };
  EXPECT_GT(maskRadius(1.0e7f), background + 60) << glow.shader << ": shown inside the mask";
  EXPECT_LE(maskRadius(0.0f), background + 6) << glow.shader << ": gone with the mask closed";
  EXPECT_LE(maskRadius(26.0f), background + 6) << glow.shader << ": and well outside it";
}

INSTANTIATE_TEST_SUITE_P(WorldShaders, LevelGlows,
                         ::testing::Values(LevelGlow{"halo", false}, LevelGlow{"pool", true},
                                           LevelGlow{"portal", false}),
                         [](const ::testing::TestParamInfo<LevelGlow>& glow) {
                           return std::string(glow.param.shader);
                         });

// A surface that shows nothing past its mask (Material::hiddenPastMask) is
// left out of the frame while the mask's circle and its edge miss it, and
// only then: every frame looks exactly as it does with every draw made.
struct HiddenPastMask {
  const char* shader;
  const char* flag = nullptr;    // the material's switch for the mask, if any
  const char* masked = nullptr;  // its masked variant, if it has one
  bool additive = false;
};

class MaskedOut : public WorldShaders, public ::testing::WithParamInterface<HiddenPastMask> {};

TEST_P(MaskedOut, AMaskThatMissesTheWholeMeshLeavesItsDrawOutAndTheFrameUnchanged) {
  const HiddenPastMask& surface = GetParam();
  camera->transform().localPosition = {0, 6, -6};
  camera->transform().lookAt({0, 0, 0});
  addSunFromAbove();
  Material m;
  m.shader = surface.shader;
  m.color = {1.0f, 1.0f, 1.0f, 1.0f};
  m.emission = {1.0f, 1.0f, 1.0f};
  if (surface.additive) m.blend = BlendMode::Additive;
  m.doubleSided = true;
  if (surface.flag) m.setFloat(surface.flag, 1.0f);
  if (surface.masked) m.maskedShader = surface.masked;
  m.maskGlobal = "_TerrainDissolve";
  // A 4 x 4 square at the origin: its bounding sphere's radius is 2.83.
  MeshRenderer& piece = scene.createObject("Piece").addComponent<MeshRenderer>(
      std::make_shared<const MeshData>(makePlane(4.0f, 4.0f)), m);
  services.shaderGlobals.setVector("_DissolveEdgeColor", {1.0f, 0.0f, 0.0f, 1.0f});
  struct Case {
    float centreX, radius;
    bool hidden;  // nothing of it can show: its draw is left out
  };
  const Case cases[] = {
      {0.0f, 0.0f, true},    {30.0f, 0.0f, true},   {30.0f, 10.0f, true},   {30.0f, 13.5f, true},
      {30.0f, 14.0f, false}, {30.0f, 29.9f, false}, {30.0f, 1.0e7f, false}, {3.0f, 1.0f, false},
      {2.0f, 0.5f, false},   {0.0f, 0.01f, false},  {8.0f, 2.5f, true},     {8.0f, 2.7f, false},
  };
  for (const Case& c : cases) {
    services.shaderGlobals.setVector("_TerrainDissolve", {c.centreX, 0.0f, 0.0f, c.radius});
    piece.material.hiddenPastMask = false;
    renderer->render(scene, width, height);
    const std::vector<std::uint8_t> everyDraw = renderer->readPixels(nullptr, nullptr);
    ASSERT_EQ(renderer->stats().maskedOut, 0);
    piece.material.hiddenPastMask = true;
    renderer->render(scene, width, height);
    EXPECT_EQ(renderer->stats().maskedOut, c.hidden ? 1 : 0)
        << surface.shader << ": mask at x " << c.centreX << ", radius " << c.radius;
    EXPECT_TRUE(renderer->readPixels(nullptr, nullptr) == everyDraw)
        << surface.shader << ": mask at x " << c.centreX << ", radius " << c.radius;
  }
}

INSTANTIATE_TEST_SUITE_P(WorldShaders, MaskedOut,
                         ::testing::Values(HiddenPastMask{"ground_dissolve"},
                                           HiddenPastMask{"scenery_dissolve"},
                                           HiddenPastMask{"road", nullptr, "road_dissolve"},
                                           HiddenPastMask{"neon", "_LevelDissolves"},
                                           HiddenPastMask{"halo", "_LevelDissolves", nullptr, true},
                                           HiddenPastMask{"pool", "_LevelDissolves", nullptr, true},
                                           HiddenPastMask{"portal", "_LevelDissolves", nullptr, true}),
                         [](const ::testing::TestParamInfo<HiddenPastMask>& surface) {
                           return std::string(surface.param.shader);
                         });

}  // namespace
}  // namespace engine
