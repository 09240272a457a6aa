// The UI overlay on a real GL context in a hidden window: a white label
// lights pixels inside its rectangle and nowhere else (also with letters
// first drawn into the atlas after its upload), a rounded panel is
// filled in the middle and clear in its cut corners, and a canvas group at
// alpha 0 hides everything. Skipped where no window can open (no display);
// run it under Xvfb.
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
namespace {

// Builds one scene with a label and a rounded panel under a stretched, grouped parent, then
// renders it three times, changing the text and then the group's alpha in between. The expected
// rectangles come from computeRect, separately from the renderer, and the pixels read back are
// compared with them. The steps share the scene, the renderer and the pixel buffer, so their order
// matters: the accented letters have to come after the first render, and the alpha change last,
// since it hides everything.
TEST(GlUi, LabelLightsOnlyItsRectAndAGroupAtZeroHidesIt) {
  WindowSettings settings;
  settings.width = 320;
  settings.height = 180;
  settings.hidden = true;
  settings.vsync = false;
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::create(settings, &error);
  // With no window the test ends here as skipped; from this point on, a missing renderer or font
  // is a failure.
  if (!window) GTEST_SKIP() << error;
  const std::filesystem::path assets = std::filesystem::path(NEON_SOURCE_DIR) / "assets";
  auto renderer = GlRenderer::create(assets / "shaders", &error);
  ASSERT_TRUE(renderer) << error;
  std::shared_ptr<const Font> font = Font::load(defaultUiFontPath(assets), &error);
  ASSERT_TRUE(font) << error;
  const DrawableSize size = window->drawableSize();

  Services services;
  Scene scene{"Ui", services};
  GameObject& screen = scene.createObject("Screen");
  screen.addComponent<RectLayout>().stretch();
  CanvasGroup& group = screen.addComponent<CanvasGroup>();
  GameObject& title = scene.createObject("Title", &screen);
  RectLayout& titleLayout = title.addComponent<RectLayout>();
  titleLayout.layout.size = {600, 300};
  Label& label = title.addComponent<Label>();
  label.text = "NEON";
  label.font = font;
  label.fontSize = 180;
  GameObject& panel = scene.createObject("Panel", &screen);
  RectLayout& panelLayout = panel.addComponent<RectLayout>();
  panelLayout.layout.anchorMin = panelLayout.layout.anchorMax = {0.0f, 0.0f};
  panelLayout.layout.pivot = {0.0f, 0.0f};
  panelLayout.layout.offset = {30, 30};
  panelLayout.layout.size = {240, 240};
  UiImage& image = panel.addComponent<UiImage>();
  image.color = {0.1f, 0.2f, 1.0f, 1.0f};
  image.cornerRadius = 90;

  const float scale = uiScale(static_cast<float>(size.height));
  const UiRect screenRect{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
  // The label's parent is stretched without an inset and so covers the whole screen, which is why
  // the screen's rectangle can stand in for the parent's. At 180 pixels high the scale is 1/6, and
  // the 600 x 300 label becomes 100 x 50.
  const UiRect labelRect = computeRect(titleLayout.layout, screenRect, scale);
  const UiRect panelRect = computeRect(panelLayout.layout, screenRect, scale);

  auto render = [&] {
    renderer->render(scene, size.width, size.height);
    return renderer->readPixels(nullptr, nullptr);
  };
  // Returns a pointer into the caller's buffer at four bytes per pixel, without a bounds check. It
  // is good only until that buffer is replaced.
  auto at = [&](const std::vector<std::uint8_t>& pixels, int x, int y) {
    return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                    static_cast<std::size_t>(x)) *
                   4];
  };
  // Asks for all three channels, so the blue panel, with little red and green, is not mistaken for
  // stray label pixels.
  auto bright = [](const std::uint8_t* p) { return p[0] > 128 && p[1] > 128 && p[2] > 128; };

  std::vector<std::uint8_t> pixels = render();
  int inside = 0, outside = 0;
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x) {
      if (!bright(at(pixels, x, y))) continue;
      if (labelRect.contains(x + 0.5f, y + 0.5f))
        ++inside;
      else
        ++outside;
    }
  // For a label of 100 x 50 the area is 5000, so the letters must light more than 250 pixels and
  // fewer than 3000.
  const float area = labelRect.width * labelRect.height;
  EXPECT_GT(inside, area * 0.05f) << "the letters show in the label's rect";
  EXPECT_LT(inside, area * 0.6f) << "as letters, not a filled block";
  EXPECT_EQ(outside, 0) << "and nothing white outside it";

  const std::uint8_t* middle = at(pixels, static_cast<int>(panelRect.x + panelRect.width / 2),
                                  static_cast<int>(panelRect.y + panelRect.height / 2));
  EXPECT_GT(middle[2], 200);
  EXPECT_LT(middle[0], 60) << "the panel is filled blue";
  // At scale 1/6 the panel starts near (5, 5) and is 40 pixels wide, so this samples about (6, 6),
  // inside the rectangle but outside the rounded corner. The edge sample below keeps the same x at
  // half the height, where the side is straight.
  const std::uint8_t* corner =
      at(pixels, static_cast<int>(panelRect.x + 1), static_cast<int>(panelRect.y + 1));
  EXPECT_LT(corner[2], 30) << "its rounded corner is cut away";
  const std::uint8_t* edge =
      at(pixels, static_cast<int>(panelRect.x + 1), static_cast<int>(panelRect.y + panelRect.height / 2));
  EXPECT_GT(edge[2], 200) << "the straight edge reaches the rect";

  // Accented letters are drawn into the atlas on first use, after it was
  // uploaded for "NEON": the texture follows.
  label.text = "\xc3\x89\xc3\x80\xc3\x9c";
  // Replaces the buffer that middle, corner and edge point into, so those must not be read after
  // this.
  pixels = render();
  int accented = 0;
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      accented += bright(at(pixels, x, y)) && labelRect.contains(x + 0.5f, y + 0.5f);
  EXPECT_GT(accented, area * 0.05f) << "letters drawn after the first upload show too";

  group.alpha = 0.0f;
  pixels = render();
  int lit = 0;
  // Steps over whole pixels and leaves alpha out. The limit of 40 is far below the 128 used for
  // letters, so even a faint remainder of either widget would count.
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    lit += (pixels[i] > 40 || pixels[i + 1] > 40 || pixels[i + 2] > 40);
  EXPECT_EQ(lit, 0) << "a group at alpha 0 hides the label and the panel";
}

}  // namespace
}  // namespace engine
