// The cache of a UI that stands still, on a real GL context: a frame laid
// from the cache shows the same pixels as the same UI drawn directly by a
// renderer that has never cached it, whatever changed since (the last
// quad moved, a quad at the front faded, a label given letters its atlas
// did not have), and it lays only the quads that stood still; a UI that
// keeps changing gives the cache's texture back, unless a frame drawn
// unseen made it for the screen to come. Skipped
// where no window can open (no display); run it under Xvfb.
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlUiPass.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "support/HiddenGlWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

class GlUiCache : public testing_support::HiddenGlWindowSuite<GlUiCache, kWidth, kHeight> {
 protected:
  void SetUp() override {
    if (!window_) GTEST_SKIP() << skipReason_;
    std::string error;
    renderer_ = GlRenderer::create(assets_ / "shaders", &error);
    ASSERT_TRUE(renderer_) << error;
    font_ = Font::load(defaultUiFontPath(assets_), &error);
    ASSERT_TRUE(font_) << error;
    const DrawableSize size = window_->drawableSize();
    services_.screen = {size.width, size.height};

    // A screen as the menu builds it: a veil over everything, a bordered
    // rounded panel, a title, and a marker drawn last.
    GameObject& screen = scene_.createObject("Screen");
    screen.addComponent<RectLayout>().stretch();
    veil_ = &screen.addComponent<UiImage>();
    veil_->color = {0.04f, 0.02f, 0.09f, 0.85f};
    GameObject& panel = scene_.createObject("Panel", &screen);
    RectLayout& panelLayout = panel.addComponent<RectLayout>();
    panelLayout.layout.size = {900, 700};
    UiImage& panelImage = panel.addComponent<UiImage>();
    panelImage.color = {0.08f, 0.04f, 0.17f, 0.95f};
    panelImage.cornerRadius = 28;
    panelImage.borderWidth = 4;
    panelImage.borderColor = {1.0f, 0.15f, 0.75f, 1.0f};
    GameObject& title = scene_.createObject("Title", &panel);
    RectLayout& titleLayout = title.addComponent<RectLayout>();
    titleLayout.layout.size = {800, 200};
    label_ = &title.addComponent<Label>();
    label_->text = "LEVELS";
    label_->font = font_;
    label_->fontSize = 120;
    label_->color = {0.1f, 0.85f, 1.0f, 1.0f};
    GameObject& marker = scene_.createObject("Marker", &screen);
    markerLayout_ = &marker.addComponent<RectLayout>();
    markerLayout_->layout.size = {120, 120};
    UiImage& markerImage = marker.addComponent<UiImage>();
    markerImage.color = {1.0f, 1.0f, 1.0f, 0.7f};
    markerImage.cornerRadius = 20;
  }

  void render(Scene& scene, const DrawableSize& size) { renderer_->render(scene, size.width, size.height); }
  // Moves the quad drawn last, and back again.
  void shiftMarker() {
    markerLayout_->layout.offset.x = markerLayout_->layout.offset.x == 0.0f ? 37.0f : 0.0f;
  }

  std::vector<std::uint8_t> render(GlRenderer& renderer) {
    const DrawableSize size = window_->drawableSize();
    renderer.render(scene_, size.width, size.height);
    return renderer.readPixels(nullptr, nullptr);
  }

  // What a renderer that never saw this UI before draws of it: every quad
  // directly.
  std::vector<std::uint8_t> drawnDirectly() {
    std::string error;
    auto fresh = GlRenderer::create(assets_ / "shaders", &error);
    EXPECT_TRUE(fresh) << error;
    if (!fresh) return {};
    std::vector<std::uint8_t> pixels = render(*fresh);
    EXPECT_EQ(fresh->stats().uiQuadsFromCache, 0);
    return pixels;
  }

  // The largest difference of any channel of any pixel.
  static int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      largest = std::max(largest, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    return largest;
  }

  const std::filesystem::path assets_ = std::filesystem::path(NEON_SOURCE_DIR) / "assets";
  std::unique_ptr<GlRenderer> renderer_;
  std::shared_ptr<const Font> font_;
  Services services_;
  Scene scene_{"Ui", services_};
  UiImage* veil_ = nullptr;
  Label* label_ = nullptr;
  RectLayout* markerLayout_ = nullptr;
};

// Premultiplied colour kept in 8 bits between the layers may round a step.
constexpr int kRounding = 2;

TEST_F(GlUiCache, AStillUiIsLaidFromTheCacheAndLooksAsDrawnDirectly) {
  const std::vector<std::uint8_t> first = render(*renderer_);
  const int quads = renderer_->stats().uiQuads;
  ASSERT_GT(quads, 3);
  EXPECT_EQ(renderer_->stats().uiQuadsFromCache, 0) << "the first frame has nothing that stood still";
  const std::vector<std::uint8_t> second = render(*renderer_);
  EXPECT_EQ(renderer_->stats().uiQuadsFromCache, quads) << "the second frame lays all of it";
  EXPECT_LE(largestDifference(first, second), kRounding);
  const std::vector<std::uint8_t> third = render(*renderer_);
  EXPECT_EQ(renderer_->stats().uiQuadsFromCache, quads);
  EXPECT_LE(largestDifference(first, third), kRounding);
  EXPECT_EQ(renderer_->stats().drawCalls, 1) << "a still UI over no world is one draw";
}

class GlUiCacheChanges : public GlUiCache, public ::testing::WithParamInterface<int> {
 public:
  void moveMarker() { shiftMarker(); }
  void fadeVeil() { veil_->color.w = 0.5f; }
  void newLetters() { label_->text = "\xc3\x89\xc3\x80\xc3\x9c"; }
};

TEST_P(GlUiCacheChanges, AChangeShowsAtOnceAndTheFrontStaysCached) {
  struct Case {
    const char* name;
    void (GlUiCacheChanges::*apply)();
    bool keepsTheFront;
  };
  const Case cases[] = {{"the last quad moved", &GlUiCacheChanges::moveMarker, true},
                        {"the quad at the front faded", &GlUiCacheChanges::fadeVeil, false},
                        {"letters new to the atlas", &GlUiCacheChanges::newLetters, true}};
  const Case& c = cases[GetParam()];
  SCOPED_TRACE(c.name);
  render(*renderer_);
  render(*renderer_);
  ASSERT_EQ(renderer_->stats().uiQuadsFromCache, renderer_->stats().uiQuads);
  (this->*c.apply)();
  const std::vector<std::uint8_t> changed = render(*renderer_);
  EXPECT_LE(largestDifference(changed, drawnDirectly()), kRounding) << "the frame of the change";
  if (c.keepsTheFront)
    EXPECT_GT(renderer_->stats().uiQuadsFromCache, 0) << "what stood still before the change is still laid";
  else
    EXPECT_EQ(renderer_->stats().uiQuadsFromCache, 0);
  // Standing still again: cached once more, and still the same picture.
  const std::vector<std::uint8_t> after = render(*renderer_);
  EXPECT_EQ(renderer_->stats().uiQuadsFromCache, renderer_->stats().uiQuads);
  EXPECT_LE(largestDifference(after, changed), kRounding);
}

INSTANTIATE_TEST_SUITE_P(Changes, GlUiCacheChanges, ::testing::Values(0, 1, 2));

TEST_F(GlUiCache, AUiThatKeepsChangingGivesTheCacheBackAndAStillOneMakesItAgain) {
  render(*renderer_);
  render(*renderer_);
  ASSERT_GT(renderer_->stats().uiQuadsFromCache, 0);
  const gl::GlObjectTally cached = GlRenderer::glObjects();
  // The veil at the front changes every frame: nothing can be laid.
  for (int frame = 0; frame < gl::GlUiPass::kCacheIdleFrames + 5; ++frame) {
    veil_->color.w = frame % 2 == 0 ? 0.8f : 0.85f;
    render(*renderer_);
    EXPECT_EQ(renderer_->stats().uiQuadsFromCache, 0);
  }
  const gl::GlObjectTally released = GlRenderer::glObjects();
  EXPECT_EQ(released.created, cached.created) << "drawing directly makes nothing";
  EXPECT_EQ(released.deleted, cached.deleted + 2) << "the cache's texture and framebuffer are given back";
  render(*renderer_);
  EXPECT_EQ(renderer_->stats().uiQuadsFromCache, renderer_->stats().uiQuads) << "still again: cached again";
  EXPECT_EQ(GlRenderer::glObjects().created, released.created + 2);
}

// Behind the splash, the scene to come is drawn unseen: that frame makes the
// cache's texture and draws through both of its programs, so the first
// still screen after the splash makes nothing, however long the splash
// went on drawing a UI that never stood still, and shows what it would
// have drawn directly.
TEST_F(GlUiCache, AFrameDrawnUnseenMakesTheCacheReadyForTheStillScreenAfterTheSplash) {
  const DrawableSize size = window_->drawableSize();
  renderer_->renderUnseen(scene_, size.width, size.height);
  const gl::GlObjectTally broughtUp = GlRenderer::glObjects();
  EXPECT_EQ(renderer_->stats().uiQuadsFromCache, 0) << "the unseen frame leaves nothing cached";
  for (int frame = 0; frame < gl::GlUiPass::kCacheIdleFrames + 5; ++frame) {
    veil_->color.w = frame % 2 == 0 ? 0.8f : 0.85f;
    render(*renderer_);
    ASSERT_EQ(renderer_->stats().uiQuadsFromCache, 0);
  }
  veil_->color.w = 0.85f;
  render(*renderer_);
  const std::vector<std::uint8_t> still = render(*renderer_);
  EXPECT_EQ(renderer_->stats().uiQuadsFromCache, renderer_->stats().uiQuads);
  EXPECT_EQ(GlRenderer::glObjects().created, broughtUp.created) << "the cache made before is the one laid";
  EXPECT_EQ(GlRenderer::glObjects().deleted, broughtUp.deleted) << "and it was kept through the splash";
  EXPECT_LE(largestDifference(still, drawnDirectly()), kRounding);
}

// The scene to come, drawn unseen behind the splash, leaves its UI's picture
// in the cache: its first frame on show lays it at once (nothing drawn quad
// by quad, nothing made) and looks as if drawn directly, however long the
// splash showed in between; a first frame that differs draws what it shows.
TEST_F(GlUiCache, TheSceneDrawnUnseenShowsItsFirstFrameFromTheCache) {
  Scene splash{"Splash", services_};
  GameObject& title = splash.createObject("Title");
  title.addComponent<RectLayout>().layout.size = {600, 200};
  Label& words = title.addComponent<Label>();
  words.text = "NEON";
  words.font = font_;
  words.fontSize = 100;
  const DrawableSize size = window_->drawableSize();
  for (const bool changedAtStart : {false, true}) {
    SCOPED_TRACE(changedAtStart ? "the first frame differs" : "the first frame is the picture");
    std::string error;
    renderer_ = GlRenderer::create(assets_ / "shaders", &error);
    ASSERT_TRUE(renderer_) << error;
    renderer_->setNewProgramsPerFrame(1);
    render(splash, size);
    int frames = 0;
    do {
      renderer_->renderUnseen(scene_, size.width, size.height);
      render(splash, size);
    } while (renderer_->waitingToBringUp() && ++frames < 20);
    for (int frame = 0; frame < gl::GlUiPass::kCacheIdleFrames + 5; ++frame) {
      words.color.w = frame % 2 == 0 ? 0.9f : 1.0f;  // the splash breathes
      render(splash, size);
    }
    if (changedAtStart) shiftMarker();
    const gl::GlObjectTally before = GlRenderer::glObjects();
    const std::vector<std::uint8_t> first = render(*renderer_);
    const int quads = renderer_->stats().uiQuads;
    if (!changedAtStart) {
      EXPECT_EQ(renderer_->stats().uiQuadsFromCache, quads) << "laid whole";
      EXPECT_EQ(GlRenderer::glObjects().created, before.created) << "atlas, buffers and cache made unseen";
      EXPECT_EQ(renderer_->stats().drawCalls, 1) << "one copy";
    }
    EXPECT_EQ(GlRenderer::glObjects().deleted, before.deleted)
        << "the splash's UI is not given back while its last frame may still be drawing";
    EXPECT_LE(largestDifference(first, drawnDirectly()), kRounding);
    render(*renderer_);
    EXPECT_EQ(renderer_->stats().uiQuadsFromCache, quads) << "and laid from the cache after";
    const long deleted = GlRenderer::glObjects().deleted;
    for (int frame = 0; frame < 5; ++frame) render(*renderer_);
    EXPECT_GT(GlRenderer::glObjects().deleted, deleted) << "a few frames later it is";
    if (changedAtStart) shiftMarker();
  }
}

// Behind the splash each frame brings up at most one program; the cache's
// path counts as one, so it does not stack on another in the same frame
// (here the ui program's own), and the unseen frames go on until it is up.
TEST_F(GlUiCache, BehindTheSplashTheCachesPathComesUpInAFrameOfItsOwn) {
  renderer_->setNewProgramsPerFrame(1);
  const DrawableSize size = window_->drawableSize();
  int frames = 0, broughtUp = 0;
  do {
    veil_->color.w = frames % 2 == 0 ? 0.8f : 0.85f;  // never still: the cache's own path is what comes up
    renderer_->renderUnseen(scene_, size.width, size.height);
    EXPECT_LE(renderer_->stats().programsBroughtUp, 1) << "frame " << frames;
    broughtUp += renderer_->stats().programsBroughtUp;
  } while (renderer_->waitingToBringUp() && ++frames < 100);
  EXPECT_EQ(broughtUp, 2) << "the ui program, then the cache's path";
  veil_->color.w = 0.7f;
  renderer_->renderUnseen(scene_, size.width, size.height);
  EXPECT_EQ(renderer_->stats().programsBroughtUp, 0) << "up once at a size";
}

}  // namespace
}  // namespace engine
