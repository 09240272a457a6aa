// Widget rectangles from anchors, pivot, offset and size, and their scaling
// with the screen's height.
#include "engine/ui/RectLayout.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks computeRect against rectangles worked out by hand: a table of layouts runs through one
// loop, and a second test covers the stretch helper. Each case carries its parent rectangle and
// screen height, and uiScale turns that height into the factor for offsets and sizes. The parent
// is already in screen pixels, so its share of a stretched widget is not scaled.
struct LayoutCase {
  const char* name;
  RectLayoutValues layout;
  UiRect parent;
  float screenHeight;
  UiRect expected;
};

// All five arguments have the same type and are passed on by position, so two swapped ones would
// still compile and just give wrong rectangles.
RectLayoutValues values(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 offset,
                        glm::vec2 size) {
  return {anchorMin, anchorMax, pivot, offset, size};
}

TEST(RectLayout, PlacesWidgetsByAnchorsPivotOffsetAndSize) {
  const UiRect hd{0, 0, 1920, 1080};
  // Its origin is not zero, so a result that forgot to add the parent's position would show.
  const UiRect panel{100, 50, 400, 200};
  const LayoutCase cases[] = {
      {"centred fixed size",
       values({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}),
       hd,
       1080,
       {860, 490, 200, 100}},
      {"centred, offset right and down",
       values({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, 40}, {200, 100}),
       hd,
       1080,
       {890, 530, 200, 100}},
      {"stretched over the whole parent",
       values({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}),
       panel,
       1080,
       {100, 50, 400, 200}},
      {"stretched, inset 10 each side",
       values({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}),
       panel,
       1080,
       {110, 60, 380, 180}},
      {"top-left corner", values({0, 0}, {0, 0}, {0, 0}, {20, 10}, {50, 30}), panel, 1080, {120, 60, 50, 30}},
      {"bottom-right corner grows inwards",
       values({1, 1}, {1, 1}, {1, 1}, {-20, -10}, {50, 30}),
       panel,
       1080,
       {430, 210, 50, 30}},
      {"top band stretched in width only",
       values({0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 40}),
       panel,
       1080,
       {100, 50, 400, 40}},
      {"a 720p screen shrinks reference pixels",
       values({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, 60}, {300, 150}),
       UiRect{0, 0, 1280, 720},
       720,
       {560, 350, 200, 100}},
      {"a 4K screen doubles them, corner pinned",
       values({0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}),
       UiRect{0, 0, 3840, 2160},
       2160,
       {20, 2040, 200, 100}},
  };
  for (const LayoutCase& c : cases) {
    // The scale is height / 1080. For the 720p case it is 2/3: size 300 becomes 200 and offset 30
    // becomes 20, so x = 640 + 20 - 100 = 560.
    const UiRect r = computeRect(c.layout, c.parent, uiScale(c.screenHeight));
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
    EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.name;
    EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.name;
  }
}

TEST(RectLayout, StretchFillsTheParentInsetOnEverySide) {
  RectLayout layout;
  layout.stretch(15.0f);
  // The inset is in reference pixels too: 15 * 2/3 = 10, which leaves the edges at 10 and 1270
  // across and at 10 and 710 down.
  const UiRect r = computeRect(layout.layout, {0, 0, 1280, 720}, uiScale(720));
  EXPECT_FLOAT_EQ(r.x, 10.0f);
  EXPECT_FLOAT_EQ(r.y, 10.0f);
  EXPECT_FLOAT_EQ(r.right(), 1270.0f);
  EXPECT_FLOAT_EQ(r.bottom(), 710.0f);
}

}  // namespace
}  // namespace engine
