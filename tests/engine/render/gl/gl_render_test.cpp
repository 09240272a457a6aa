// The renderer on a real GL context in a hidden window: a small scene laid
// out the way the game's is (a road straight ahead of the camera, a car on
// it, the sky) lands where the camera maths says, the screenshot is the
// right way up, and a broken shader falls back with one error line. With a
// limit on new programs per frame, the UI shows first and the world's
// programs come in one batch per frame, whether they were compiled ahead
// or not.
// Skipped where no window can open (no display); run it under Xvfb.
#include "engine/core/Log.h"
#include "engine/effects/Light.h"
#include "engine/effects/TrailEffect.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/path/RoadMesh.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/CameraMath.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/gl/GlMeshCache.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"

#include "support/HiddenGlWindow.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// Counts the program's own heap allocations while a test asks, to show that
// a steady frame makes none.
namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<long> allocations{0};
}  // namespace

// GCC takes free() on what operator new returned for a mismatch; here the
// replaced operator new is malloc, so the pair matches.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  if (countingAllocations) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace engine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Rgb {
  int r, g, b;
};

class GlRender : public testing_support::HiddenGlWindowSuite<GlRender, kWidth, kHeight> {
 protected:
  void SetUp() override {
    if (!window_) GTEST_SKIP() << skipReason_;
    std::string error;
    renderer = GlRenderer::create(std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "shaders", &error);
    ASSERT_TRUE(renderer) << error;
    // The drawable may be larger than asked on a high-DPI screen.
    const DrawableSize size = window_->drawableSize();
    width = size.width;
    height = size.height;
  }

  Material glowing(const glm::vec3& color) {
    Material m;
    m.shader = "lit";
    m.color = {0.0f, 0.0f, 0.0f, 1.0f};
    m.emission = color;
    return m;
  }

  GameObject& addCamera(const glm::vec3& at, const glm::vec3& lookAt) {
    GameObject& object = scene.createObject("Main Camera");
    object.transform().localPosition = at;
    object.transform().lookAt(lookAt);
    object.addComponent<VirtualCamera>().fieldOfView = 60.0f;
    return object;
  }

  Rgb pixelAt(const std::vector<std::uint8_t>& pixels, glm::vec2 p) const {
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
    const int y = std::clamp(static_cast<int>(p.y), 0, height - 1);
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  glm::mat4 viewProjection(const GameObject& camera) const {
    return projectionMatrix(60.0f, static_cast<float>(width) / static_cast<float>(height), 0.1f, 3000.0f) *
           viewMatrix(camera.transform().position(), camera.transform().rotation());
  }

  Services services;
  Scene scene{"Render", services};
  std::unique_ptr<GlRenderer> renderer;
  int width = 0;
  int height = 0;
};

TEST_F(GlRender, RoadCarAndSkyLandWhereTheCameraSeesThem) {
  GameObject& camera = addCamera({0, 3, -6}, {0, 0.5f, 12});

  std::string error;
  auto path = BezierPath::build({{0, 0, -10}, {0, 0, 100}, {0, 0, 200}}, {}, &error);
  ASSERT_TRUE(path) << error;
  RoadMeshSettings roadSettings;
  roadSettings.roadWidth = 4.0f;
  auto road = std::make_shared<const MeshData>(makeRoadMesh(*path, roadSettings));
  scene.createObject("Road").addComponent<MeshRenderer>(road, glowing({0.8f, 0.1f, 0.1f}));

  GameObject& car = scene.createObject("Car");
  car.transform().localPosition = {1.5f, 0.6f, 8.0f};
  car.addComponent<MeshRenderer>(std::make_shared<const MeshData>(makeBox({1.8f, 1.2f, 3.8f})),
                                 glowing({0.1f, 0.9f, 0.1f}));

  Material sky;
  sky.shader = "sky";
  sky.background = true;
  sky.setVector("_ZenithColor", {0.1f, 0.2f, 0.9f, 1.0f});
  sky.setVector("_HorizonColor", {0.1f, 0.2f, 0.9f, 1.0f});
  scene.createObject("Sky").addComponent<MeshRenderer>(
      std::make_shared<const MeshData>(makeSphere(500.0f, 24, 12, true)), sky);
  services.shaderGlobals.setFloat("_SkyboxFade", 1.0f);  // the sky, not space between levels

  renderer->render(scene, width, height);
  const std::vector<std::uint8_t> pixels = renderer->readPixels(nullptr, nullptr);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height * 4));
  const glm::mat4 vp = viewProjection(camera);
  auto seen = [&](const glm::vec3& world) {
    glm::vec2 p;
    EXPECT_TRUE(worldToPixel(vp, world, width, height, &p));
    return pixelAt(pixels, p);
  };

  const Rgb roadNear = seen({-2.0f, 0.0f, 3.0f});
  EXPECT_GT(roadNear.r, 150);
  EXPECT_LT(roadNear.g, 60) << "the road's red band, left of the car";
  const Rgb lowerMiddle = pixelAt(pixels, {width * 0.5f, height * 0.95f});
  EXPECT_GT(lowerMiddle.r, 150) << "the road fills the lower middle";

  const Rgb carSeen = seen(car.transform().position());
  EXPECT_GT(carSeen.g, 150);
  EXPECT_LT(carSeen.r, 60) << "the car sits right of the centre line, where it was put";
  const Rgb mirrored = seen({-1.5f, 0.6f, 8.0f});
  EXPECT_LT(mirrored.g, 60) << "and not mirrored to the left";

  const Rgb offRoad = seen({-12.0f, 0.0f, 10.0f});
  EXPECT_GT(offRoad.b, 150) << "beside the road, with no ground, the sky shows";
  for (float x : {0.05f, 0.5f, 0.95f}) {
    const Rgb top = pixelAt(pixels, {width * x, 1.0f});
    EXPECT_GT(top.b, 150);
    EXPECT_LT(top.r, 60) << "sky across the top row";
  }

  // The file says the same, top row first.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "neon_render_test.png";
  ASSERT_EQ(renderer->screenshot(file), "");
  int w = 0, h = 0, channels = 0;
  stbi_uc* image = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  const std::size_t bottomMiddle =
      (static_cast<std::size_t>(h - 2) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w / 2)) * 4;
  EXPECT_GT(image[bottomMiddle], 150) << "road red at the bottom of the file";
  EXPECT_GT(image[2], 150) << "sky blue at the top of the file";
  stbi_image_free(image);
  std::filesystem::remove(file);
}

TEST_F(GlRender, ABrokenShaderLogsOneLineAndDrawsWithTheFallback) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "neon_broken_shaders";
  std::filesystem::create_directories(folder);
  for (const char* file : {"standard.vert", "fog.glsl"})
    std::filesystem::copy_file(std::filesystem::path(NEON_SOURCE_DIR) / "assets/shaders" / file,
                               folder / file, std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder / "broken.frag") << "out vec4 fragColor;\n\nvoid main() { fragColor = vec4(oops); }\n";
  std::string error;
  auto own = GlRenderer::create(folder, &error);
  ASSERT_TRUE(own) << error;

  GameObject& camera = addCamera({0, 0, -5}, {0, 0, 0});
  Material broken;
  broken.shader = "broken";
  broken.color = {0.9f, 0.9f, 0.0f, 1.0f};
  scene.createObject("Box").addComponent<MeshRenderer>(std::make_shared<const MeshData>(makeBox({2, 2, 2})),
                                                       broken);
  LogCapture log;
  own->render(scene, width, height);
  own->render(scene, width, height);
  ASSERT_EQ(log.errors().size(), 1u) << "one line, not one per frame";
  EXPECT_NE(log.errors()[0].find("broken.frag:3"), std::string::npos) << log.errors()[0];
  EXPECT_NE(log.errors()[0].find("oops"), std::string::npos) << "the driver's log: " << log.errors()[0];

  glm::vec2 centre;
  ASSERT_TRUE(worldToPixel(viewProjection(camera), {0, 0, 0}, width, height, &centre));
  const Rgb drawn = pixelAt(own->readPixels(nullptr, nullptr), centre);
  EXPECT_GT(drawn.r, 100);
  EXPECT_GT(drawn.g, 100);
  EXPECT_LT(drawn.b, 40) << "the fallback draws the material's colour";
  std::filesystem::remove_all(folder);
}

TEST_F(GlRender, EveryShaderInTheAssetsBuilds) {
  addCamera({0, 0, -5}, {0, 0, 0});
  auto box = std::make_shared<const MeshData>(makeBox({1, 1, 1}));
  int shaders = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(NEON_SOURCE_DIR) / "assets/shaders")) {
    if (entry.path().extension() != ".frag") continue;
    Material m;
    m.shader = entry.path().stem().string();
    scene.createObject(m.shader).addComponent<MeshRenderer>(box, m);
    ++shaders;
  }
  ASSERT_GT(shaders, 5);
  LogCapture log;
  renderer->render(scene, width, height);
  EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(GlRender, ASteadyFrameAllocatesNothing) {
  addCamera({0, 4, -10}, {0, 0, 10});
  auto box = std::make_shared<const MeshData>(makeBox({1, 1, 1}));
  for (int i = 0; i < 6; ++i) {
    GameObject& object = scene.createObject("Box");
    object.transform().localPosition = {static_cast<float>(i) - 3.0f, 0.0f, 5.0f + static_cast<float>(i)};
    Material m;
    m.shader = i % 2 ? "neon" : "lit";
    m.blend = i % 3 == 0 ? BlendMode::Additive : BlendMode::Opaque;
    m.setFloat("_EdgeWidth", 0.1f);
    object.addComponent<MeshRenderer>(box, m);
    if (i == 2) {
      auto& light = object.addComponent<Light>();
      light.kind = LightKind::Point;
    }
  }
  auto& trail = scene.createObject("Trail").addComponent<TrailEffect>();
  trail.recordPoint({0, 0, 0}, 0.0);
  scene.createObject("Sun").addComponent<Light>();
  services.shaderGlobals.setVector("_CharacterPosition", {0, 0, 0, 0});

  for (int i = 0; i < 3; ++i) renderer->render(scene, width, height);
  allocations = 0;
  countingAllocations = true;
  for (int i = 0; i < 5; ++i) {
    services.time.time += 1.0 / 60.0;
    renderer->render(scene, width, height);
  }
  countingAllocations = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(renderer->stats().drawCalls, 6) << "the boxes and the trail were drawn";
}

// A uniform keeps its value on the program between draws: a property one
// material sets must not leak into the next material that leaves it out.
TEST_F(GlRender, AMaterialPropertyDoesNotLeakIntoTheNextDraw) {
  GameObject& camera = addCamera({0, 0, -10}, {0, 0, 0});
  services.shaderGlobals.setVector("_CarDissolve", {0.0f, 100.0f, 0.0f, 0.001f});
  auto box = std::make_shared<const MeshData>(makeBox({1, 1, 1}));
  Material dissolving;
  dissolving.shader = "neon";
  dissolving.emission = {0.0f, 0.9f, 0.0f};
  dissolving.setFloat("_Dissolves", 1.0f);
  Material plain = dissolving;
  plain.floats.clear();
  GameObject& nearBox = scene.createObject("Dissolved, drawn first");
  nearBox.transform().localPosition = {-2, 0, 0};
  nearBox.addComponent<MeshRenderer>(box, dissolving);
  GameObject& farBox = scene.createObject("Plain, drawn after it");
  farBox.transform().localPosition = {2, 0, 3};
  farBox.addComponent<MeshRenderer>(box, plain);

  renderer->render(scene, width, height);
  const std::vector<std::uint8_t> pixels = renderer->readPixels(nullptr, nullptr);
  glm::vec2 p;
  ASSERT_TRUE(worldToPixel(viewProjection(camera), nearBox.transform().position(), width, height, &p));
  EXPECT_LT(pixelAt(pixels, p).g, 40) << "outside the mask: gone";
  ASSERT_TRUE(worldToPixel(viewProjection(camera), farBox.transform().position(), width, height, &p));
  EXPECT_GT(pixelAt(pixels, p).g, 100) << "never asked to dissolve: shown";
}

struct BringUpCase {
  const char* name;
  int limit;  // new programs per frame, 0 for none
  bool ui;
  EarlyCompile early = EarlyCompile::WhereItPays;
};

void PrintTo(const BringUpCase& c, std::ostream* out) {
  *out << c.name;
}

class GlBringUp : public GlRender, public ::testing::WithParamInterface<BringUpCase> {};

// Three programs for four draws: two lit boxes, a transparent neon one and
// a broken shader that draws with the fallback. Compiled ahead, a program
// still waits its turn, and the broken one's fault is told at its turn.
TEST_P(GlBringUp, TheUiComesFirstThenTheLimitOfNewProgramsEachFrame) {
  const BringUpCase& c = GetParam();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / (std::string("neon_shaders_") + c.name);
  std::filesystem::remove_all(folder);
  std::filesystem::copy(std::filesystem::path(NEON_SOURCE_DIR) / "assets/shaders", folder);
  std::ofstream(folder / "broken.frag") << "out vec4 fragColor;\nvoid main() { fragColor = vec4(oops); }\n";
  std::string error;
  GlRendererSettings settings;
  settings.earlyCompile = c.early;
  auto own = GlRenderer::create(folder, &error, settings);
  ASSERT_TRUE(own) << error;
  if (c.early == EarlyCompile::Off) {
    EXPECT_FALSE(own->compilesWorldEarly());
  }
  if (c.early == EarlyCompile::Always && !own->compilesWorldEarly()) {
    GTEST_SKIP() << "the driver has no parallel shader compile";
  }
  own->setNewProgramsPerFrame(c.limit);

  GameObject& camera = addCamera({0, 0, -10}, {0, 0, 0});
  struct Box {
    const char* shader;
    glm::vec3 at;
  };
  const std::vector<Box> boxes = {
      {"lit", {-3, 0, 0}}, {"lit", {-3, 2.5f, 0}}, {"neon", {0, 0, 0}}, {"broken", {3, 0, 0}}};
  constexpr int kPrograms = 3;
  auto box = std::make_shared<const MeshData>(makeBox({1.5f, 1.5f, 1.5f}));
  for (const Box& b : boxes) {
    Material m;
    m.shader = b.shader;
    m.color = {0.9f, 0.9f, 0.0f, 1.0f};
    m.emission = {0.9f, 0.9f, 0.0f};
    if (m.shader == "neon") m.blend = BlendMode::Additive;
    GameObject& object = scene.createObject(b.shader);
    object.transform().localPosition = b.at;
    object.addComponent<MeshRenderer>(box, m);
  }
  RectLayout* panel = nullptr;
  if (c.ui) {
    GameObject& object = scene.createObject("Panel");
    panel = &object.addComponent<RectLayout>();
    panel->layout.anchorMin = panel->layout.anchorMax = {0.0f, 0.0f};
    panel->layout.pivot = {0.0f, 0.0f};
    panel->layout.offset = {30, 30};
    panel->layout.size = {120, 120};
    object.addComponent<UiImage>().color = {0.1f, 0.2f, 1.0f, 1.0f};
  }

  LogCapture log;
  const glm::mat4 vp = viewProjection(camera);
  int expectedUp = 0;
  for (int frame = 1; frame <= 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    own->render(scene, width, height);
    const std::vector<std::uint8_t> pixels = own->readPixels(nullptr, nullptr);
    if (c.limit == 0)
      expectedUp = kPrograms;
    else if (!(c.ui && frame == 1))
      expectedUp = std::min(expectedUp + c.limit, kPrograms);

    std::vector<std::string> shown;
    int hidden = 0;
    for (const Box& b : boxes) {
      glm::vec2 p;
      ASSERT_TRUE(worldToPixel(vp, b.at, width, height, &p));
      const bool drawn = pixelAt(pixels, p).r > 80;
      if (!drawn) ++hidden;
      if (drawn && std::find(shown.begin(), shown.end(), b.shader) == shown.end()) shown.push_back(b.shader);
    }
    EXPECT_EQ(static_cast<int>(shown.size()), expectedUp);
    EXPECT_EQ(own->stats().skippedDraws, hidden) << "a held-back program leaves out all its draws";
    EXPECT_EQ(own->stats().programsWaiting, kPrograms - expectedUp);
    EXPECT_EQ(own->programsWaiting(), expectedUp < kPrograms);
    const bool brokenShown = std::find(shown.begin(), shown.end(), std::string("broken")) != shown.end();
    EXPECT_EQ(log.errors().size(), brokenShown ? 1u : 0u) << "a shader is built only when its turn comes";
    if (panel) {
      const UiRect rect =
          computeRect(panel->layout, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                      uiScale(static_cast<float>(height)));
      EXPECT_GT(pixelAt(pixels, {rect.x + rect.width / 2, rect.y + rect.height / 2}).b, 200)
          << "the UI draws from the first frame";
    }
  }
  EXPECT_EQ(expectedUp, kPrograms) << "six frames are enough for every case";
  ASSERT_EQ(log.errors().size(), 1u) << "only the broken shader's line: the fallback builds";
  EXPECT_NE(log.errors()[0].find("broken.frag:2"), std::string::npos)
      << "the faulty line: " << log.errors()[0];
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, GlBringUp,
    ::testing::Values(BringUpCase{"NoLimitDrawsAllAtOnce", 0, true},
                      BringUpCase{"OnePerFrameAfterTheUi", 1, true},
                      BringUpCase{"OnePerFrameWithoutUi", 1, false},
                      BringUpCase{"TwoPerFrameAfterTheUi", 2, true},
                      BringUpCase{"NoLimitCompiledAhead", 0, true, EarlyCompile::Always},
                      BringUpCase{"OnePerFrameCompiledAhead", 1, true, EarlyCompile::Always},
                      BringUpCase{"OnePerFrameCompiledAheadWithoutUi", 1, false, EarlyCompile::Always},
                      BringUpCase{"OnePerFrameCompiledAtFirstDraw", 1, true, EarlyCompile::Off}),
    [](const ::testing::TestParamInfo<BringUpCase>& param) { return param.param.name; });

// A mesh whose bounds lie wholly beyond a side of the view (or behind the
// camera) costs no draw; one that reaches into it, or whose vertex stage
// may move it in (Material::boundsMargin), is drawn. A frame drawn unseen
// draws them all, to bring their programs up.
TEST_F(GlRender, MeshesWhollyOutsideTheViewAreLeftOut) {
  addCamera({0, 0, -10}, {0, 0, 0});
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float halfWidth = 10.0f * std::tan(glm::radians(30.0f)) * aspect;  // at the boxes' depth
  const auto box = std::make_shared<const MeshData>(makeBox({1.5f, 1.5f, 1.5f}));
  auto add = [&](const char* name, const glm::vec3& at, float margin) {
    Material m = glowing({0.9f, 0.9f, 0.0f});
    m.boundsMargin = margin;
    scene.createObject(name).addComponent<MeshRenderer>(box, m).transform().localPosition = at;
  };
  add("Ahead", {0, 0, 0}, 0.0f);
  add("Reaching in", {halfWidth + 0.5f, 0, 0}, 0.0f);
  add("Swaying in", {-halfWidth - 2.5f, 0, 0}, 2.0f);
  add("Beside", {-halfWidth - 2.5f, 0, 0}, 0.0f);
  add("Above", {0, 10.0f * std::tan(glm::radians(30.0f)) + 2.5f, 0}, 0.0f);
  add("Behind", {0, 0, -20}, 0.0f);
  renderer->render(scene, width, height);
  EXPECT_EQ(renderer->stats().drawCalls, 3);
  EXPECT_EQ(renderer->stats().outsideView, 3);
  renderer->renderUnseen(scene, width, height);
  EXPECT_EQ(renderer->stats().drawCalls, 7) << "all six and the particles' speck";
  EXPECT_EQ(renderer->stats().outsideView, 0);
}

// As in the browser, where the GL driver is the GPU process: every program
// is compiled ahead and finished once its link is behind a fence, all
// done ones in one frame, yet their first draws still come one a frame,
// the UI from the first frame and a broken shader told once.
TEST_F(GlRender, ADriverInAnotherProcessBringsEveryProgramUpOneAFrame) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "neon_shaders_other_process";
  std::filesystem::remove_all(folder);
  std::filesystem::copy(std::filesystem::path(NEON_SOURCE_DIR) / "assets/shaders", folder);
  std::ofstream(folder / "broken.frag") << "out vec4 fragColor;\nvoid main() { fragColor = vec4(oops); }\n";
  std::string error;
  GlRendererSettings settings;
  settings.earlyCompile = EarlyCompile::Always;
  settings.finishCompilesTogether = true;
  settings.driverInAnotherProcess = true;
  auto own = GlRenderer::create(folder, &error, settings);
  ASSERT_TRUE(own) << error;
  EXPECT_TRUE(own->compilesWorldEarly()) << "compiled ahead with or without the extension";
  own->setNewProgramsPerFrame(1);
  // The UI's programs, started at create, come to be built without a frame.
  bool ready = false;
  for (int i = 0; i < 200 && !ready; ++i) {
    ready = own->firstFrameReady();
    if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(ready) << "the UI's programs are built within a second";

  GameObject& camera = addCamera({0, 0, -10}, {0, 0, 0});
  const std::vector<std::pair<const char*, glm::vec3>> boxes = {
      {"lit", {-3, 0, 0}}, {"neon", {0, 0, 0}}, {"broken", {3, 0, 0}}};
  auto box = std::make_shared<const MeshData>(makeBox({1.5f, 1.5f, 1.5f}));
  for (const auto& [shader, at] : boxes) {
    Material m;
    m.shader = shader;
    m.color = {0.9f, 0.9f, 0.0f, 1.0f};
    m.emission = {0.9f, 0.9f, 0.0f};
    GameObject& object = scene.createObject(shader);
    object.transform().localPosition = at;
    object.addComponent<MeshRenderer>(box, m);
  }
  GameObject& panelObject = scene.createObject("Panel");
  auto& panel = panelObject.addComponent<RectLayout>();
  panel.layout.anchorMin = panel.layout.anchorMax = {0.0f, 0.0f};
  panel.layout.pivot = {0.0f, 0.0f};
  panel.layout.offset = {30, 30};
  panel.layout.size = {120, 120};
  panelObject.addComponent<UiImage>().color = {0.1f, 0.2f, 1.0f, 1.0f};
  const UiRect rect = computeRect(panel.layout, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                                  uiScale(static_cast<float>(height)));

  LogCapture log;
  const glm::mat4 vp = viewProjection(camera);
  int shownBefore = 0;
  int frame = 0;
  for (frame = 1; frame <= 40 && shownBefore < static_cast<int>(boxes.size()); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    own->render(scene, width, height);
    const std::vector<std::uint8_t> pixels = own->readPixels(nullptr, nullptr);
    EXPECT_GT(pixelAt(pixels, {rect.x + rect.width / 2, rect.y + rect.height / 2}).b, 200)
        << "the UI draws from the first frame";
    int shown = 0;
    for (const auto& [shader, at] : boxes) {
      glm::vec2 p;
      ASSERT_TRUE(worldToPixel(vp, at, width, height, &p));
      if (pixelAt(pixels, p).r > 80) ++shown;
    }
    EXPECT_LE(shown, shownBefore + 1) << "one new program a frame";
    EXPECT_EQ(own->stats().skippedDraws, static_cast<int>(boxes.size()) - shown);
    shownBefore = shown;
  }
  EXPECT_EQ(shownBefore, static_cast<int>(boxes.size()))
      << "every program came up, the broken one as the fallback";
  EXPECT_FALSE(own->programsWaiting());
  ASSERT_EQ(log.errors().size(), 1u) << "only the broken shader's line";
  EXPECT_NE(log.errors()[0].find("broken.frag:2"), std::string::npos) << log.errors()[0];
  std::filesystem::remove_all(folder);
}

// A frame drawn unseen also draws each material's alternate shaders and a
// speck with the particles' program, so that a scene prepared behind the
// splash has them up before a material switches or a particle lives; a
// frame drawn for the player draws only the material's own shader.
TEST_F(GlRender, AnUnseenFrameBringsUpTheAlternateShadersAndTheParticlesProgram) {
  addCamera({0, 0, -10}, {0, 0, 0});
  Material m = glowing({0.9f, 0.9f, 0.0f});
  m.alternateShaders = {"neon"};
  scene.createObject("Box").addComponent<MeshRenderer>(
      std::make_shared<const MeshData>(makeBox({1.5f, 1.5f, 1.5f})), m);
  renderer->render(scene, width, height);
  EXPECT_EQ(renderer->stats().programsBroughtUp, 1) << "lit alone";
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  renderer->renderUnseen(scene, width, height);
  EXPECT_EQ(renderer->stats().programsBroughtUp, 2) << "neon for the alternate, particle for the speck";
  EXPECT_EQ(renderer->stats().drawCalls, 3);
  renderer->renderUnseen(scene, width, height);
  EXPECT_EQ(renderer->stats().programsBroughtUp, 0) << "up once, for good";
  renderer->render(scene, width, height);
  EXPECT_EQ(renderer->stats().drawCalls, 1) << "a seen frame draws nothing extra";
}

// A scene prepared unseen may switch objects on when it starts (the menu's
// gate): the unseen frames send the meshes under switched-off objects to the
// GPU too, undrawn, so the start's first frame uploads nothing; a frame for
// the player leaves them alone.
TEST_F(GlRender, AnUnseenFrameUploadsTheMeshesOfSwitchedOffObjects) {
  addCamera({0, 0, -10}, {0, 0, 0});
  GameObject& gate = scene.createObject("Gate");
  GameObject& ring = scene.createObject("Ring", &gate);
  ring.addComponent<MeshRenderer>(std::make_shared<const MeshData>(makeBox({1.5f, 1.5f, 1.5f})),
                                  glowing({0.9f, 0.9f, 0.0f}));
  gate.setActive(false);
  renderer->render(scene, width, height);
  EXPECT_EQ(renderer->stats().meshesUploaded, 0) << "a frame for the player uploads only what it draws";
  renderer->renderUnseen(scene, width, height);
  EXPECT_EQ(renderer->stats().meshesUploaded, 1);
  EXPECT_LT(renderer->stats().triangles, 12) << "uploaded, not drawn (only the particles' speck is)";
  gate.setActive(true);
  renderer->render(scene, width, height);
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  EXPECT_EQ(renderer->stats().meshesUploaded, 0) << "switched on, its mesh is up already";
}

struct UploadCase {
  const char* name;
  std::size_t bytesPerFrame;
  int framesForAll;  // with five small boxes and one mesh bigger than the budget
};

void PrintTo(const UploadCase& c, std::ostream* out) {
  *out << c.name;
}

class GlMeshUploads : public GlRender, public ::testing::WithParamInterface<UploadCase> {};

// Six glowing meshes in a row, one of them (padded with unused vertices)
// bigger than any small budget: each frame uploads within its budget (or
// the one mesh that opens it), a mesh draws only once it is up, and every
// mesh gets there.
TEST_P(GlMeshUploads, EachFrameUploadsWithinItsBudgetAndDrawsOnlyWhatIsUp) {
  const UploadCase& c = GetParam();
  renderer->setMeshBytesPerFrame(c.bytesPerFrame);
  GameObject& camera = addCamera({0, 0, -14}, {0, 0, 0});
  const MeshData small = makeBox({1.2f, 1.2f, 1.2f});
  MeshData big = small;
  big.positions.resize(big.positions.size() + 200, big.positions[0]);
  const std::size_t smallBytes = gl::GlMeshCache::uploadBytes(small);
  ASSERT_GT(gl::GlMeshCache::uploadBytes(big), 2 * smallBytes + 100);
  std::vector<glm::vec3> at;
  for (int i = 0; i < 6; ++i) {
    at.push_back({-6.25f + 2.5f * static_cast<float>(i), 0.0f, 0.0f});
    GameObject& object = scene.createObject("Box" + std::to_string(i));
    object.transform().localPosition = at.back();
    object.addComponent<MeshRenderer>(std::make_shared<const MeshData>(i == 3 ? big : small),
                                      glowing({0.9f, 0.9f, 0.0f}));
  }

  const glm::mat4 vp = viewProjection(camera);
  int up = 0;
  int frames = 0;
  for (int frame = 1; frame <= 10 && up < 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    renderer->render(scene, width, height);
    frames = frame;
    const RenderStats& stats = renderer->stats();
    up += stats.meshesUploaded;
    EXPECT_EQ(renderer->broughtUp().meshes, up);
    if (c.bytesPerFrame > 0 && stats.meshesUploaded > 1) {
      EXPECT_LE(stats.meshBytesUploaded, c.bytesPerFrame) << "past the budget only a frame's first mesh";
    }
    EXPECT_GE(stats.meshesUploaded, 1) << "every frame with meshes waiting uploads one at least";
    const std::vector<std::uint8_t> pixels = renderer->readPixels(nullptr, nullptr);
    int drawn = 0;
    for (const glm::vec3& p : at) {
      glm::vec2 pixel;
      ASSERT_TRUE(worldToPixel(vp, p, width, height, &pixel));
      if (pixelAt(pixels, pixel).r > 80) ++drawn;
    }
    EXPECT_EQ(drawn, up) << "a mesh draws from the frame it is uploaded in, never before";
    EXPECT_EQ(stats.meshesWaiting, 6 - up);
    EXPECT_EQ(stats.skippedDraws, 6 - up);
    EXPECT_EQ(renderer->waitingToBringUp(), up < 6);
  }
  EXPECT_EQ(up, 6) << "every mesh gets there";
  EXPECT_EQ(frames, c.framesForAll);
  renderer->render(scene, width, height);
  EXPECT_EQ(renderer->stats().meshesUploaded, 0) << "an uploaded mesh stays up";
  EXPECT_EQ(renderer->stats().drawCalls, 6);
}

// makeBox's 24 vertices and 36 indices are 912 bytes: two fit in 2000,
// and the big mesh goes alone: five small and one big take four frames.
INSTANTIATE_TEST_SUITE_P(Budgets, GlMeshUploads,
                         ::testing::Values(UploadCase{"NoLimitUploadsAllAtOnce", 0, 1},
                                           UploadCase{"TwoSmallOnesAFrame", 2000, 4},
                                           UploadCase{"OneAFrameUnderATinyBudget", 1, 6}),
                         [](const ::testing::TestParamInfo<UploadCase>& param) { return param.param.name; });

}  // namespace
}  // namespace engine
