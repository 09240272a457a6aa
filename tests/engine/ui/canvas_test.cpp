// The canvas maps layout units to any window, landscape or portrait, even
// degenerate ones; widget scale mirrors and scales about the pivot and
// carries the children along.
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiTree.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// The scale is pixels per layout unit and the size is the window measured in those units, so size
// times scale gives the window back. For 390x844 the short side gives 390 / 1080 = 0.361, and the
// height becomes 844 / 0.361, about 2337 units.
TEST(Canvas, MatchesTheShortSideSoPortraitStaysReadable) {
  struct Case {
    const char* name;
    Screen screen;
    CanvasScaleMode mode;
    float scale;
    glm::vec2 size;
  };
  // The expected numbers assume a 1920x1080 reference. A 0x0 window counts as one pixel each way:
  // the scale is 1 / 1080 and the size 1080x1080, where a plain division would give a scale of
  // zero and no finite size.
  const Case cases[] = {
      {"landscape 720p", {1280, 720}, CanvasScaleMode::MatchShortSide, 720.0f / 1080, {1920, 1080}},
      {"landscape 4K", {3840, 2160}, CanvasScaleMode::MatchShortSide, 2, {1920, 1080}},
      {"portrait 720x1280", {720, 1280}, CanvasScaleMode::MatchShortSide, 720.0f / 1080, {1080, 1920}},
      {"portrait phone 390x844", {390, 844}, CanvasScaleMode::MatchShortSide, 390.0f / 1080, {1080, 844 * 1080.0f / 390}},
      {"match height in portrait", {720, 1280}, CanvasScaleMode::MatchHeight, 1280.0f / 1080, {720 * 1080.0f / 1280, 1080}},
      {"match width", {1280, 720}, CanvasScaleMode::MatchWidth, 1280.0f / 1920, {1920, 1080}},
      {"a minimised window", {0, 0}, CanvasScaleMode::MatchShortSide, 1.0f / 1080, {1080, 1080}},
      {"one pixel wide and very tall", {1, 4000}, CanvasScaleMode::MatchShortSide, 1.0f / 1080, {1080, 4000 * 1080.0f}},
  };
  for (const Case& c : cases) {
    const CanvasMetrics m = canvasMetrics(kUiReferenceSize, c.mode, c.screen);
    EXPECT_NEAR(m.scale, c.scale, 1e-6f) << c.name;
    EXPECT_NEAR(m.size.x, c.size.x, 1e-2f) << c.name;
    // The height of the 1x4000 window is 4,320,000 units, where neighbouring floats are 0.5 apart,
    // so in that row this tolerance accepts only the exact value.
    EXPECT_NEAR(m.size.y, c.size.y, 1e-1f) << c.name;
    EXPECT_TRUE(std::isfinite(m.size.x) && std::isfinite(m.size.y)) << c.name;
  }
  // Text of 36 units is as tall on a portrait 720-wide phone as on a 720p
  // landscape screen: the short side decides.
  EXPECT_FLOAT_EQ(canvasMetrics(kUiReferenceSize, CanvasScaleMode::MatchShortSide, {720, 1280}).scale,
                  canvasMetrics(kUiReferenceSize, CanvasScaleMode::MatchShortSide, {1280, 720}).scale);
}

// Builds widgets in an empty scene. Services is declared before the scene because the scene is
// constructed with it; tests set the screen size there before asking for rects.
class CanvasScene : public ::testing::Test {
 protected:
  GameObject& widget(const char* name, GameObject* parent, RectLayoutValues values) {
    GameObject& object = scene.createObject(name, parent);
    object.addComponent<RectLayout>().layout = values;
    return object;
  }
  // Expected rects are written as x, y, width, height, with y growing downwards.
  static void expectRect(const UiRect& r, UiRect expected, const char* what) {
    EXPECT_NEAR(r.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, expected.height, 1e-3f) << what;
  }
  Services services;
  Scene scene{"Ui", services};
};

TEST_F(CanvasScene, ScaleActsAboutThePivotAndCarriesChildren) {
  services.screen = {1920, 1080};  // one pixel per unit
  RectLayoutValues bar;
  // Both anchors at one point make the size absolute. The anchor is (960, 540); pivot x 0 puts the
  // left edge on it, and pivot y 0.5 puts the top at 540 - 20 = 520.
  bar.anchorMin = bar.anchorMax = {0.5f, 0.5f};
  bar.pivot = {0.0f, 0.5f};  // grows from the centre to the right
  bar.size = {300, 40};
  GameObject& barObject = widget("Bar", nullptr, bar);
  RectLayoutValues fill;
  // Anchors at opposite corners span the parent, and the size is added to that span, so zero means
  // exactly as large as the parent.
  fill.anchorMin = {0, 0};
  fill.anchorMax = {1, 1};
  fill.size = {0, 0};
  GameObject& child = widget("Fill", &barObject, fill);

  expectRect(uiScreenRect(barObject, services.screen), {960, 520, 300, 40}, "unscaled");
  // The pivot is on the left edge, so 960 stays put while the width goes from 300 to 150.
  barObject.getComponent<RectLayout>()->setScale({0.5f, 1.0f});
  expectRect(uiScreenRect(barObject, services.screen), {960, 520, 150, 40}, "half, from the pivot");
  expectRect(uiScreenRect(child, services.screen), {960, 520, 150, 40}, "the child goes with it");
  // The bar now reaches left from the pivot, from 960 - 300 = 660 to 960. The rect keeps a
  // positive width.
  barObject.getComponent<RectLayout>()->setScale({-1.0f, 1.0f});
  expectRect(uiScreenRect(barObject, services.screen), {660, 520, 300, 40}, "mirrored to the left");
  barObject.getComponent<RectLayout>()->setScale({0.0f, 1.0f});
  EXPECT_FLOAT_EQ(uiScreenRect(barObject, services.screen).width, 0.0f) << "no width at zero";
  // The layout rect is the widget before scale, in layout units.
  expectRect(barObject.getComponent<RectLayout>()->rect(), {960, 520, 300, 40}, "layout rect ignores scale");
}

TEST_F(CanvasScene, PortraitCanvasAndOverlargeInsetsStayGraceful) {
  // The short side gives 720 / 1080 = 2/3 pixel per unit, so 1080x1920 units cover 720x1280
  // pixels.
  services.screen = {720, 1280};
  GameObject& root = scene.createObject("Root");
  root.addComponent<Canvas>();
  RectLayoutValues full;
  full.anchorMin = {0, 0};
  full.anchorMax = {1, 1};
  full.size = {0, 0};
  GameObject& screen = widget("Screen", &root, full);
  expectRect(screen.getComponent<RectLayout>()->rect(), {0, 0, 1080, 1920}, "portrait canvas in units");
  expectRect(screen.getComponent<RectLayout>()->screenRect(), {0, 0, 720, 1280}, "on screen");

  // Insets wider than the parent: an empty rect at the pivot, not a
  // negative one.
  RectLayoutValues inset = full;
  // Added to the 1080x1920 parent, these give -920 and -1080, and both must stop at zero. The
  // pivot keeps its default, and the expected point (540, 960) is the parent's centre.
  inset.size = {-2000, -3000};
  GameObject& squeezed = widget("Squeezed", &screen, inset);
  const UiRect r = squeezed.getComponent<RectLayout>()->rect();
  EXPECT_FLOAT_EQ(r.width, 0.0f);
  EXPECT_FLOAT_EQ(r.height, 0.0f);
  EXPECT_FLOAT_EQ(r.x, 540.0f);
  EXPECT_FLOAT_EQ(r.y, 960.0f);
}

}  // namespace
}  // namespace engine
