// The VHS pass on a real GL context in a hidden window, with the game's own
// shaders: it changes the picture of a game camera; switched off, or for a
// preview camera, or with a shader missing (one error line), the picture is
// exactly the plain camera image; its targets are allocated once and again
// only when the size changes.
// Skipped where no window can open (no display); run it under Xvfb.
#include "engine/core/Log.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "game/render/VHSFeature.h"

#include "support/HiddenGlWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using namespace engine;

const std::filesystem::path kShaders = std::filesystem::path(NEON_SOURCE_DIR) / "assets" / "shaders";

class VHSImage : public testing_support::HiddenGlWindowSuite<VHSImage, 320, 180> {
 protected:
  void SetUp() override {
    if (!window_) GTEST_SKIP() << skipReason_;
    const DrawableSize size = window_->drawableSize();
    width = size.width;
    height = size.height;
    GameObject& eye = scene.createObject("Main Camera");
    eye.transform().localPosition = {0, 2, -8};
    eye.transform().lookAt({0, 0, 0});
    camera = &eye.addComponent<VirtualCamera>();
    auto box = std::make_shared<const MeshData>(makeBox({2, 2, 2}));
    const glm::vec3 colours[] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.9f, 0.2f}, {0.2f, 0.3f, 0.95f}};
    for (int i = 0; i < 3; ++i) {
      Material m;
      m.color = {0, 0, 0, 1};
      m.emission = colours[i];
      GameObject& object = scene.createObject("Box");
      object.transform().localPosition = {static_cast<float>(i - 1) * 3.0f, 0, 0};
      object.addComponent<MeshRenderer>(box, m);
    }
  }
  void TearDown() override { VHSFeature::isEnabled = true; }

  std::unique_ptr<GlRenderer> makeRenderer(const std::filesystem::path& folder, VHSFeature* feature) {
    std::string error;
    auto renderer = GlRenderer::create(folder, &error);
    EXPECT_TRUE(renderer) << error;
    if (renderer && feature) renderer->addFeature(*feature);
    return renderer;
  }

  std::vector<std::uint8_t> draw(GlRenderer& renderer, int w = 0, int h = 0) {
    renderer.render(scene, w ? w : width, h ? h : height);
    return renderer.readPixels(nullptr, nullptr);
  }

  // The plain camera image: a renderer without the feature.
  std::vector<std::uint8_t> plain() {
    auto renderer = makeRenderer(kShaders, nullptr);
    return renderer ? draw(*renderer) : std::vector<std::uint8_t>{};
  }

  static double changedShare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
      if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 6)
        ++changed;
    return static_cast<double>(changed) / static_cast<double>(a.size() / 4);
  }

  // The brightness of the darker of even and odd rows over the brighter.
  double rowPhaseRatio(const std::vector<std::uint8_t>& image) const {
    double sum[2] = {0.0, 0.0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        sum[y % 2] += image[at] + image[at + 1] + image[at + 2];
      }
    return std::min(sum[0], sum[1]) / std::max(sum[0], sum[1]);
  }

  Services services;
  Scene scene{"VHS", services};
  VirtualCamera* camera = nullptr;
  int width = 0;
  int height = 0;
};

TEST_F(VHSImage, ThePassChangesTheGameCamerasPictureAndKeepsItsShapes) {
  const std::vector<std::uint8_t> before = plain();
  VHSFeature feature;
  auto renderer = makeRenderer(kShaders, &feature);
  ASSERT_TRUE(renderer);
  LogCapture log;
  const std::vector<std::uint8_t> after = draw(*renderer);
  EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
  ASSERT_EQ(renderer->stats().passCount, 1);
  EXPECT_STREQ(renderer->stats().passLabels[0], "VHS");
  EXPECT_GT(changedShare(before, after), 0.2) << "scan lines, bleed and vignette show";
  // Scan lines: rows in one phase darker than in the other, by a little.
  const double plainRatio = rowPhaseRatio(before), vhsRatio = rowPhaseRatio(after);
  EXPECT_NEAR(plainRatio, 1.0, 0.01);
  EXPECT_LT(vhsRatio, 0.95) << "every other row darker";
  EXPECT_GT(vhsRatio, 0.8) << "but only by a little";
  // Still the same picture underneath: the middle box stays green.
  const std::size_t centre = (static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(width / 2)) *
                             4;
  EXPECT_GT(after[centre + 1], 150);
  EXPECT_LT(after[centre], 80);
}

// The tape holds a line for every two rows and a texel for every two
// columns, so with the pass the world is drawn at the tape's size only (a
// quarter of its pixels) and the picture stays the same one: the boxes
// where they were, at their heights.
TEST_F(VHSImage, WithThePassTheWorldIsDrawnAtTheTapesSize) {
  const std::vector<std::uint8_t> before = plain();
  VHSFeature feature;
  auto renderer = makeRenderer(kShaders, &feature);
  ASSERT_TRUE(renderer);
  const std::vector<std::uint8_t> after = draw(*renderer);
  EXPECT_EQ(renderer->stats().worldWidth, (width + 1) / 2);
  EXPECT_EQ(renderer->stats().worldHeight, (height + 1) / 2);
  // The green box's edges along the middle column (top, bottom) and the
  // middle row (left, right), each way.
  const auto greenSpan = [&](const std::vector<std::uint8_t>& image, bool alongColumn) {
    int first = -1, last = -1;
    for (int i = 0; i < (alongColumn ? height : width); ++i) {
      const int x = alongColumn ? width / 2 : i, y = alongColumn ? i : height / 2;
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      if (image[at + 1] > 120 && image[at] < 100) {
        if (first < 0) first = i;
        last = i;
      }
    }
    return std::make_pair(first, last);
  };
  for (const bool alongColumn : {true, false}) {
    SCOPED_TRACE(alongColumn ? "top and bottom" : "left and right");
    const auto plainSpan = greenSpan(before, alongColumn), vhsSpan = greenSpan(after, alongColumn);
    ASSERT_GE(plainSpan.first, 0);
    // Along a line the colour smears a few pixels to the right.
    const int slack = alongColumn ? 2 : 6;
    EXPECT_NEAR(vhsSpan.first, plainSpan.first, slack);
    EXPECT_NEAR(vhsSpan.second, plainSpan.second, slack);
  }
  VHSFeature::isEnabled = false;
  draw(*renderer);
  EXPECT_EQ(renderer->stats().worldWidth, width) << "without the pass, every column";
  EXPECT_EQ(renderer->stats().worldHeight, height) << "without the pass, every row";
}

TEST_F(VHSImage, OffOrForOtherCamerasThePictureIsThePlainCameraImage) {
  const std::vector<std::uint8_t> before = plain();
  VHSFeature feature;
  auto renderer = makeRenderer(kShaders, &feature);
  ASSERT_TRUE(renderer);
  VHSFeature::isEnabled = false;
  EXPECT_EQ(draw(*renderer), before) << "switched off";
  EXPECT_EQ(renderer->stats().passCount, 0);
  EXPECT_EQ(renderer->targetAllocations(), 0);
  VHSFeature::isEnabled = true;
  camera->kind = CameraKind::Preview;
  EXPECT_EQ(draw(*renderer), before) << "a preview camera";
  camera->kind = CameraKind::Game;
  EXPECT_NE(draw(*renderer), before) << "and the next frame of a game camera has it again";
  VHSFeature::isEnabled = false;
  EXPECT_EQ(draw(*renderer), before) << "switched off again, the next frame is plain";
}

TEST_F(VHSImage, AMissingShaderLogsOneLineAndLeavesThePictureUnchanged) {
  const std::vector<std::uint8_t> before = plain();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "neon_vhs_missing_shader";
  std::filesystem::remove_all(folder);
  std::filesystem::copy(kShaders, folder, std::filesystem::copy_options::recursive);
  std::filesystem::remove(folder / "Custom" / "Distort.frag");
  VHSFeature feature;
  auto renderer = makeRenderer(folder, &feature);
  ASSERT_TRUE(renderer);
  LogCapture log;
  EXPECT_EQ(draw(*renderer), before);
  EXPECT_EQ(draw(*renderer), before);
  ASSERT_EQ(log.errors().size(), 1u) << "one line, not one per frame";
  EXPECT_NE(log.errors()[0].find("Custom/Distort"), std::string::npos) << log.errors()[0];
  EXPECT_TRUE(feature.pass().material().valid());
  EXPECT_FALSE(feature.pass().material2().valid());
  std::filesystem::remove_all(folder);
}

TEST_F(VHSImage, TargetsAreAllocatedOnceAndAgainOnlyWhenTheSizeChanges) {
  VHSFeature feature;
  auto renderer = makeRenderer(kShaders, &feature);
  ASSERT_TRUE(renderer);
  draw(*renderer);
  EXPECT_EQ(renderer->targetAllocations(), 2) << "the camera's colour and _TemporaryColorTexture";
  for (int i = 0; i < 10; ++i) draw(*renderer);
  EXPECT_EQ(renderer->targetAllocations(), 2) << "steady frames allocate nothing";
  VHSFeature::isEnabled = false;
  draw(*renderer);
  VHSFeature::isEnabled = true;
  draw(*renderer);
  EXPECT_EQ(renderer->targetAllocations(), 2) << "switching off and on keeps the targets";
  const std::vector<std::uint8_t> smaller = draw(*renderer, width / 2, height / 2);
  EXPECT_EQ(renderer->targetAllocations(), 4) << "a new size: both again";
  EXPECT_EQ(smaller.size(), static_cast<std::size_t>((width / 2) * (height / 2) * 4));
  draw(*renderer, width / 2, height / 2);
  EXPECT_EQ(renderer->targetAllocations(), 4);
}

TEST_F(VHSImage, AShaderThatDoesNotBuildIsOneLineWithItsFileLineAndTheDriversWords) {
  const std::vector<std::uint8_t> before = plain();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "neon_vhs_broken_shader";
  std::filesystem::remove_all(folder);
  std::filesystem::copy(kShaders, folder, std::filesystem::copy_options::recursive);
  std::ofstream(folder / "Custom" / "VHS.frag")
      << "uniform sampler2D _MainTex;\nin vec2 v_UV;\nout vec4 fragColor;\n"
      << "void main() { fragColor = texture(_MainTex, v_UV) * tapeGain; }\n";
  VHSFeature feature;
  auto renderer = makeRenderer(folder, &feature);
  ASSERT_TRUE(renderer);
  LogCapture log;
  EXPECT_EQ(draw(*renderer), before) << "the pass draws nothing";
  EXPECT_EQ(draw(*renderer), before);
  ASSERT_EQ(log.errors().size(), 1u) << "one line, not one per frame";
  const std::string line = log.errors()[0];
  EXPECT_NE(line.find("Custom/VHS.frag:4"), std::string::npos) << line;
  EXPECT_NE(line.find("tapeGain"), std::string::npos) << "the driver's message: " << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_FALSE(feature.pass().material().valid());
  std::filesystem::remove_all(folder);
}

// A window dragged to a new size every frame: the targets follow it, and
// the GL objects they drop are deleted, so none pile up.
TEST_F(VHSImage, AWindowResizedEveryFrameLeaksNoGlObject) {
  VHSFeature feature;
  auto renderer = makeRenderer(kShaders, &feature);
  ASSERT_TRUE(renderer);
  draw(*renderer);
  const long alive = GlRenderer::glObjects().live();
  const int allocations = renderer->targetAllocations();
  for (int frame = 1; frame <= 40; ++frame) {
    const int w = width - (frame * 7) % (width / 2), h = height - (frame * 5) % (height / 2);
    int drawnWidth = 0, drawnHeight = 0;
    renderer->render(scene, w, h);
    renderer->readPixels(&drawnWidth, &drawnHeight);
    ASSERT_EQ(drawnWidth, w);
    ASSERT_EQ(drawnHeight, h);
    ASSERT_EQ(renderer->stats().passCount, 1) << "frame " << frame;
  }
  EXPECT_EQ(renderer->targetAllocations(), allocations + 2 * 40) << "both targets follow every size";
  EXPECT_EQ(GlRenderer::glObjects().live(), alive) << "no GL object left behind";
  const long created = GlRenderer::glObjects().created;
  for (int i = 0; i < 10; ++i) draw(*renderer, width - 280, height - 90);
  // The camera's texture, depth and framebuffer, the temporary's texture
  // and framebuffer: once for the new size, then none.
  EXPECT_EQ(GlRenderer::glObjects().created, created + 5) << "one new size, then steady";
}

TEST_F(VHSImage, AZeroSizedOrMinimisedWindowIsNoGlErrorAndThePictureComesBack) {
  VHSFeature feature;
  auto renderer = makeRenderer(kShaders, &feature);
  ASSERT_TRUE(renderer);
  const std::vector<std::uint8_t> normal = draw(*renderer);
  while (glGetError() != GL_NO_ERROR) {
  }
  LogCapture log;
  const int sizes[][2] = {{0, 0}, {0, height}, {width, 0}, {1, 1}, {-5, -5}};
  for (const auto& size : sizes) {
    renderer->render(scene, size[0], size[1]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << size[0] << "x" << size[1];
  }
  EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
  const long alive = GlRenderer::glObjects().live();
  EXPECT_EQ(draw(*renderer), normal) << "the same picture again at the window's size";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(GlRenderer::glObjects().live(), alive) << "the tiny targets' objects were replaced, not added";
}

// Below full scale the world is drawn smaller and stretched over the
// window, with the VHS pass (its last blit stretches) and without it (one
// filtered copy); its targets are allocated when the scale changes and not
// otherwise, and back at 1 the picture is the full-scale one again.
TEST_F(VHSImage, ARenderScaleDrawsTheWorldSmallerAndStretchesItOverTheWindow) {
  for (const bool vhs : {true, false}) {
    SCOPED_TRACE(vhs ? "VHS on" : "VHS off");
    VHSFeature feature;
    VHSFeature::isEnabled = vhs;
    auto renderer = makeRenderer(kShaders, &feature);
    ASSERT_TRUE(renderer);
    const std::vector<std::uint8_t> full = draw(*renderer);
    const int fullAllocations = renderer->targetAllocations();
    EXPECT_EQ(fullAllocations, vhs ? 2 : 0);
    renderer->setRenderScale(0.6f);
    int w = 0, h = 0;
    renderer->render(scene, width, height);
    const std::vector<std::uint8_t> scaled = renderer->readPixels(&w, &h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_FLOAT_EQ(renderer->stats().renderScale, 0.6f);
    // With the pass the world is drawn at the tape's size, a row for two
    // and a column for two.
    const int scaledColumns = static_cast<int>(std::lround(width * 0.6));
    EXPECT_EQ(renderer->stats().worldWidth, vhs ? (scaledColumns + 1) / 2 : scaledColumns);
    const int scaledRows = static_cast<int>(std::lround(height * 0.6));
    EXPECT_EQ(renderer->stats().worldHeight, vhs ? (scaledRows + 1) / 2 : scaledRows);
    EXPECT_EQ(renderer->targetAllocations(), vhs ? 4 : 1) << "the targets at the world's size";
    // The same picture, a little softer: the boxes where they were.
    const std::size_t centre = (static_cast<std::size_t>(height / 2) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(width / 2)) *
                               4;
    EXPECT_GT(scaled[centre + 1], 150);
    EXPECT_LT(scaled[centre], 80);
    EXPECT_LT(changedShare(full, scaled), vhs ? 0.5 : 0.1);
    const long created = GlRenderer::glObjects().created;
    for (int i = 0; i < 5; ++i) draw(*renderer);
    EXPECT_EQ(GlRenderer::glObjects().created, created) << "a steady scale creates no GL object";
    if (!vhs) {
      // The parts' times tell of a frame a few back.
      bool copied = false;
      for (int i = 0; i < renderer->stats().partCount; ++i)
        copied = copied || std::string(renderer->stats().parts[static_cast<std::size_t>(i)].label) == "Copy";
      EXPECT_TRUE(copied) << "one stretching copy";
    }
    renderer->setRenderScale(1.0f);
    const std::vector<std::uint8_t> back = draw(*renderer);
    EXPECT_FLOAT_EQ(renderer->stats().renderScale, 1.0f);
    if (!vhs)
      EXPECT_EQ(back, full) << "straight into the window again";
    else
      EXPECT_LT(changedShare(full, back), 0.01);
  }
}

// The UI is drawn over the stretched world at the window's own resolution:
// a panel's pixels, to its very edge, are the same at scale 0.6 as at 1.
TEST_F(VHSImage, TheUiStaysSharpAtTheLowestRenderScale) {
  GameObject& panel = scene.createObject("Panel");
  RectLayout& layout = panel.addComponent<RectLayout>();
  layout.layout.anchorMin = layout.layout.anchorMax = {0.0f, 0.0f};
  layout.layout.pivot = {0.0f, 0.0f};
  layout.layout.offset = {13, 11};
  layout.layout.size = {297, 161};
  panel.addComponent<UiImage>().color = {1.0f, 0.9f, 0.2f, 1.0f};
  const UiRect rect =
      computeRect(layout.layout, UiRect{0, 0, static_cast<float>(width), static_cast<float>(height)},
                  uiScale(static_cast<float>(height)));
  VHSFeature feature;
  auto renderer = makeRenderer(kShaders, &feature);
  ASSERT_TRUE(renderer);
  const std::vector<std::uint8_t> full = draw(*renderer);
  renderer->setRenderScale(0.6f);
  const std::vector<std::uint8_t> scaled = draw(*renderer);
  int compared = 0;
  for (int y = static_cast<int>(std::ceil(rect.y)); y < static_cast<int>(rect.y + rect.height); ++y)
    for (int x = static_cast<int>(std::ceil(rect.x)); x < static_cast<int>(rect.x + rect.width); ++x) {
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
      ASSERT_EQ(full[at], scaled[at]) << x << "," << y;
      ASSERT_EQ(full[at + 1], scaled[at + 1]) << x << "," << y;
      ASSERT_EQ(full[at + 2], scaled[at + 2]) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 1000);
}

// An opaque screen over the whole window hides the world: the world and its
// passes are left out and the picture is the screen's alone, the same as
// when they were drawn; a screen that lets the world through a little, a
// rounded one or one short of the edges keeps it drawn.
TEST_F(VHSImage, AnOpaqueScreenOverTheWholeWindowLeavesTheWorldOut) {
  GameObject& screen = scene.createObject("Screen");
  RectLayout& layout = screen.addComponent<RectLayout>();
  layout.stretch();
  UiImage& image = screen.addComponent<UiImage>();
  image.color = {0.04f, 0.02f, 0.09f, 1.0f};
  GameObject& label = scene.createObject("Mark", &screen);
  RectLayout& markLayout = label.addComponent<RectLayout>();
  markLayout.layout.size = {200, 100};
  label.addComponent<UiImage>().color = {0.2f, 1.0f, 0.4f, 0.5f};
  VHSFeature feature;
  auto renderer = makeRenderer(kShaders, &feature);
  ASSERT_TRUE(renderer);
  const std::vector<std::uint8_t> hidden = draw(*renderer);
  EXPECT_TRUE(renderer->stats().worldHidden);
  EXPECT_EQ(renderer->stats().passCount, 0) << "no VHS pass under it";
  // The same picture as with the world drawn under it: the world under a
  // rectangle that hides all but the last bit of it.
  image.color.w = 0.999f;
  const std::vector<std::uint8_t> drawnUnder = draw(*renderer);
  EXPECT_FALSE(renderer->stats().worldHidden);
  EXPECT_EQ(renderer->stats().passCount, 1);
  EXPECT_LT(changedShare(hidden, drawnUnder), 0.001);
  image.color.w = 1.0f;
  image.cornerRadius = 8.0f;
  draw(*renderer);
  EXPECT_FALSE(renderer->stats().worldHidden) << "the corners let the world through";
  image.cornerRadius = 0.0f;
  layout.layout.size = {-2.0f, 0.0f};
  draw(*renderer);
  EXPECT_FALSE(renderer->stats().worldHidden) << "short of the edges";
  layout.layout.size = {0.0f, 0.0f};
  draw(*renderer);
  EXPECT_TRUE(renderer->stats().worldHidden);
}

}  // namespace
}  // namespace game
