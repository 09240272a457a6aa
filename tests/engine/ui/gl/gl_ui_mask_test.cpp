// Masks on a real GL context: a bright panel hanging out of a masked
// frame lights pixels only inside the frame, and the forty-entry level
// list draws in at most four draw calls. Skipped where no window can open.
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
namespace {

// Renders small UI scenes through GlRenderer into a hidden window and judges them by the pixels
// read back and by the renderer's draw call count. SetUp opens the window first, then the
// renderer, then copies the drawable size into services.screen, which the tests pass to render. A
// skip or a fatal assertion in SetUp keeps the test body from running, so the bodies use window
// and renderer without checking them.
class GlUiMask : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.hidden = true;
    settings.vsync = false;
    std::string error;
    window = SdlWindow::create(settings, &error);
    if (!window) GTEST_SKIP() << error;
    renderer = GlRenderer::create(assets / "shaders", &error);
    ASSERT_TRUE(renderer) << error;
    const DrawableSize size = window->drawableSize();
    services.screen = {size.width, size.height};
  }
  const std::filesystem::path assets = std::filesystem::path(NEON_SOURCE_DIR) / "assets";
  // Members are destroyed in reverse order, so the renderer goes before the window it was created
  // after. Services likewise has to stand above scene, whose initializer uses it.
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  Services services;
  Scene scene{"Ui", services};
};

TEST_F(GlUiMask, AMaskedChildLightsOnlyInsideTheMask) {
  const int w = services.screen.width, h = services.screen.height;
  GameObject& frame = scene.createObject("Frame");
  RectLayout& frameLayout = frame.addComponent<RectLayout>();
  frameLayout.layout.anchorMin = frameLayout.layout.anchorMax = frameLayout.layout.pivot = {0, 0};
  frameLayout.layout.offset = {200, 200};
  frameLayout.layout.size = {400, 400};
  // Keeps the frame's own image out of the picture, so the lit pixels counted below come from the
  // panel.
  frame.addComponent<Mask>().showGraphic = false;
  frame.addComponent<UiImage>();
  GameObject& panel = scene.createObject("Panel", &frame);
  RectLayout& panelLayout = panel.addComponent<RectLayout>();
  panelLayout.layout.anchorMin = panelLayout.layout.anchorMax = panelLayout.layout.pivot = {0, 0};
  panelLayout.layout.offset = {200, 200};  // its lower right half hangs out
  panelLayout.layout.size = {600, 600};
  panel.addComponent<UiImage>().color = {1, 1, 1, 1};

  renderer->render(scene, w, h);
  const std::vector<std::uint8_t> pixels = renderer->readPixels(nullptr, nullptr);
  const UiRect mask = frameLayout.screenRect();
  int inside = 0, outside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      if (p[0] < 128) continue;
      // Tests the pixel's centre, so a pixel on the border counts for the side that holds its
      // middle.
      if (mask.contains(x + 0.5f, y + 0.5f))
        ++inside;
      else
        ++outside;
    }
  // In reference pixels the frame spans 200 to 600 and the panel 400 to 1000 on both axes. They
  // share 200 x 200 of the frame's 400 x 400, a quarter, so 0.2 leaves some room for edge pixels.
  EXPECT_GT(inside, 0.2f * mask.width * mask.height) << "the part inside the mask shows";
  EXPECT_EQ(outside, 0) << "nothing outside it";
  EXPECT_EQ(renderer->stats().drawCalls, 1) << "a mask costs no draw call of its own";
}

TEST_F(GlUiMask, TheFortyEntryLevelListDrawsInAtMostFourCalls) {
  FontCache fonts;
  UiLayoutContext context;
  context.defaultFont = fonts.get(defaultUiFontPath(assets));
  ASSERT_TRUE(context.defaultFont);
  GameObject& root = scene.createObject("UI");
  UiLayout layout =
      UiLayout::load(std::filesystem::path(NEON_SOURCE_DIR) / "tests/data/ui/level_list.json", root, context);
  ASSERT_TRUE(layout.ok()) << layout.error();
  GameObject& content = *layout.object("content");
  for (int i = 0; i < 40; ++i) {
    UiControls entry = layout.instantiate("entry", content);
    entry.find("name")->getComponent<Label>()->text = "Level " + std::to_string(i + 1);
  }
  content.getComponent<RectLayout>()->setHeight(40 * 75);
  scene.begin();
  renderer->render(scene, services.screen.width, services.screen.height);
  // The lower bound matters as well: a list that drew nothing would otherwise pass the limit of
  // four.
  EXPECT_GE(renderer->stats().drawCalls, 1);
  EXPECT_LE(renderer->stats().drawCalls, 4);
}

}  // namespace
}  // namespace engine
