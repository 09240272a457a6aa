// Masks and labels clip what the UI draws: a quad cut by a mask keeps only
// its visible part, one outside is dropped, nested masks intersect, and at
// any window size no glyph is drawn outside its label or the screen.
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

// The static is filled on the first call and shared afterwards. A failed load is kept as null and
// reported only by that first call, so callers check the pointer themselves.
std::shared_ptr<const Font> uiFont() {
  static std::shared_ptr<const Font> font = [] {
    std::string error;
    auto loaded = Font::load(defaultUiFontPath(std::filesystem::path(NEON_SOURCE_DIR) / "assets"), &error);
    EXPECT_TRUE(loaded) << error;
    return std::shared_ptr<const Font>(std::move(loaded));
  }();
  return font;
}

// Touching edges count as inside, and the small margin absorbs rounding in the float sums.
bool inside(const UiRect& inner, const UiRect& outer) {
  const float e = 1e-3f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.right() <= outer.right() + e &&
         inner.bottom() <= outer.bottom() + e;
}

// Scene fixture whose boxes are placed from the parent's top-left corner, so absolute positions
// are plain sums of offsets.
class DrawListClip : public ::testing::Test {
 protected:
  GameObject& box(const char* name, GameObject* parent, glm::vec2 offset, glm::vec2 size) {
    GameObject& object = scene.createObject(name, parent);
    RectLayout& layout = object.addComponent<RectLayout>();
    layout.layout.anchorMin = layout.layout.anchorMax = layout.layout.pivot = {0, 0};
    layout.layout.offset = offset;
    layout.layout.size = size;
    object.addComponent<UiImage>();
    return object;
  }
  // Refills the one list of the fixture and returns a reference to it, so an earlier result
  // changes with the next call. The size given here does not set services.screen; a test that
  // varies the window sets both.
  const UiDrawList& gather(int w = 1920, int h = 1080) {
    gatherUiDrawList(scene, w, h, list);
    return list;
  }
  Services services;
  Scene scene{"Ui", services};
  UiDrawList list;
};

TEST_F(DrawListClip, AMaskCutsItsChildrenAndNestedMasksIntersect) {
  GameObject& outer = box("Outer", nullptr, {100, 100}, {400, 400});
  // The mask still clips its children, but its own image is not drawn.
  outer.addComponent<Mask>().showGraphic = false;
  box("Cut", &outer, {-50, 300}, {200, 200});       // hangs off the bottom-left
  box("Away", &outer, {600, 0}, {100, 100});        // wholly outside
  GameObject& inner = box("Inner", &outer, {200, 200}, {400, 400});
  inner.addComponent<Mask>();
  box("Deep", &inner, {100, 100}, {300, 300});      // inside both only partly

  const UiDrawList& drawn = gather();
  ASSERT_EQ(drawn.quads.size(), 3u) << "the hidden mask graphic and the quad outside are dropped";
  // Cut spans x 50 to 250 and y 400 to 600; the mask spans 100 to 500 both ways. What remains is x
  // 100 to 250, 150 wide, ending at y 500. The rect itself stays uncut and only the clip shrinks.
  const UiQuad& cut = drawn.quads[0];
  EXPECT_FLOAT_EQ(cut.rect.x, 50);
  EXPECT_FLOAT_EQ(cut.clip.x, 100);
  EXPECT_FLOAT_EQ(cut.clip.bottom(), 500);
  EXPECT_FLOAT_EQ(cut.clip.width, 150);
  const UiQuad& innerQuad = drawn.quads[1];
  EXPECT_FLOAT_EQ(innerQuad.clip.right(), 500) << "the inner mask's own image is cut by the outer";
  // Deep starts at 100 + 200 + 100 = 400 and runs to 700. The inner mask also ends at 700, so the
  // limit of 500 can only come from the outer one.
  const UiQuad& deep = drawn.quads[2];
  EXPECT_FLOAT_EQ(deep.clip.x, 400);
  EXPECT_FLOAT_EQ(deep.clip.y, 400);
  EXPECT_FLOAT_EQ(deep.clip.right(), 500);
  EXPECT_FLOAT_EQ(deep.clip.bottom(), 500);
}

TEST_F(DrawListClip, NoGlyphDrawsOutsideItsLabelAtAnyWindowSize) {
  std::shared_ptr<const Font> font = uiFont();
  ASSERT_TRUE(font);
  GameObject& screen = scene.createObject("Screen");
  screen.addComponent<RectLayout>().stretch(20);
  struct Text {
    const char* text;
    glm::vec2 anchorMin, anchorMax, size;
    TextOverflow overflow;
    bool wrap;
  };
  // One text for each way of fitting: shrunk on one line, cut with an ellipsis, and wrapped while
  // shrinking. With full-span anchors, the size of -40 makes the last box 40 units smaller than
  // its parent.
  const Text texts[] = {
      {"Unlocked after lvl 40", {0.5f, 0}, {0.5f, 0}, {200, 60}, TextOverflow::Shrink, false},
      {"\xc3\x89T\xc3\x89 mode : hard", {0, 0.5f}, {1, 0.5f}, {0, 40}, TextOverflow::Ellipsis, false},
      {"Thanks for playing. Made at night, driven by you.", {0, 0}, {1, 1}, {-40, -40}, TextOverflow::Shrink, true},
  };
  for (const Text& t : texts) {
    GameObject& object = scene.createObject(t.text, &screen);
    RectLayout& layout = object.addComponent<RectLayout>();
    layout.layout.anchorMin = t.anchorMin;
    layout.layout.anchorMax = t.anchorMax;
    layout.layout.size = t.size;
    Label& label = object.addComponent<Label>();
    label.text = t.text;
    label.font = font;
    // Taller than the first two boxes, which are 60 and 40 units high, so their overflow handling
    // has to act.
    label.fontSize = 72;
    label.overflow = t.overflow;
    label.wrap = t.wrap;
  }
  // From ordinary screens down to one pixel and to no size at all, where layout could produce
  // empty or negative rects.
  const glm::ivec2 windows[] = {{1280, 720}, {720, 1280}, {390, 844}, {300, 4000}, {40, 30}, {1, 1}, {0, 0}};
  for (const glm::ivec2& window : windows) {
    services.screen = {window.x, window.y};
    const UiDrawList& drawn = gather(window.x, window.y);
    // Mirrors the one-pixel minimum of the canvas, so the 0x0 window is checked against a 1x1
    // screen.
    const UiRect whole{0, 0, static_cast<float>(std::max(1, window.x)), static_cast<float>(std::max(1, window.y))};
    int glyphs = 0;
    for (const UiQuad& q : drawn.quads) {
      // A quad with nothing visible should have been dropped while gathering, not passed on with
      // an empty clip.
      EXPECT_FALSE(q.clip.empty());
      EXPECT_TRUE(inside(q.clip, q.rect)) << window.x << "x" << window.y;
      EXPECT_TRUE(inside(q.clip, whole)) << window.x << "x" << window.y;
      // Quads without a font are not glyphs and have no label to stay within.
      if (!q.font) continue;
      ++glyphs;
      bool inItsLabel = false;
      // The clip is tested and not the rect, since a glyph's box may hang over the edge as long as
      // the visible part does not. Lying within one label node is enough.
      for (const UiNode& node : drawn.nodes)
        if (node.label && inside(q.clip, node.rect)) inItsLabel = true;
      EXPECT_TRUE(inItsLabel) << "a glyph outside every label at " << window.x << "x" << window.y;
    }
    // Without a lower bound, a list with no glyphs would pass every check above. Windows narrower
    // than 390 are left out, so there the text may vanish.
    if (window.x >= 390) {
      EXPECT_GT(glyphs, 20) << "text still shows at " << window.x << "x" << window.y;
    }
  }
}

}  // namespace
}  // namespace engine
