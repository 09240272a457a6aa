// Text that does not fit its box shrinks, wraps or ellipsises, and in no
// box, however small, does a glyph reach outside it.
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

// Fits texts into boxes with fitText and checks the chosen size, the lines kept and the flags,
// measuring the results again with the same font. The font is loaded once, on first use, and
// shared by the tests; a failed load is kept as null, and SetUp then fails each test before its
// body dereferences it. The single cases pin down shrinking, ellipsis and wrapping, and the last
// test sweeps many boxes for the one rule they share: what is kept fits.
std::shared_ptr<const Font> uiFont() {
  static std::shared_ptr<const Font> font = [] {
    std::string error;
    auto loaded = Font::load(defaultUiFontPath(std::filesystem::path(NEON_SOURCE_DIR) / "assets"), &error);
    EXPECT_TRUE(loaded) << error;
    return std::shared_ptr<const Font>(std::move(loaded));
  }();
  return font;
}

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    font = uiFont();
    if (!font) GTEST_FAIL() << "no UI font";
  }
  FittedText fit(std::string_view text, float size, float w, float h, TextOverflow overflow, float minSize = 0,
                 bool wrap = false) {
    FittedText out;
    // The options are filled by position, so their order here has to follow the struct's members.
    fitText(*font, text, size, w, h, TextFitOptions{overflow, minSize, wrap}, out);
    return out;
  }
  std::shared_ptr<const Font> font;
};

TEST_F(TextFit, TextThatFitsIsLeftAlone) {
  const FittedText out = fit("Level 12", 36, 600, 100, TextOverflow::Shrink, 12);
  EXPECT_FLOAT_EQ(out.pixelSize, 36);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0], "Level 12");
  EXPECT_FALSE(out.shrunk || out.ellipsised);
}

TEST_F(TextFit, ShrinkLowersTheSizeUntilTheLineFits) {
  const float natural = font->measure("Unlocked after lvl 40", 60).x;
  // Half the natural width calls for about half the size, 60 to 30. That is above the minimum of
  // 10, so no ellipsis is needed.
  const FittedText out = fit("Unlocked after lvl 40", 60, natural / 2, 200, TextOverflow::Shrink, 10);
  EXPECT_TRUE(out.shrunk);
  EXPECT_FALSE(out.ellipsised);
  EXPECT_NEAR(out.pixelSize, 30, 0.5f);
  EXPECT_LE(font->measure(out.lines[0], out.pixelSize).x, natural / 2);
}

TEST_F(TextFit, ShrinkStopsAtTheMinimumAndThenEllipsises) {
  // At the minimum of 40 the line is still wider than 200, so shrinking stops there and the text
  // is cut to make room for the dots.
  const FittedText out = fit("Unlocked after lvl 40", 60, 200, 200, TextOverflow::Shrink, 40);
  EXPECT_FLOAT_EQ(out.pixelSize, 40);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_TRUE(out.ellipsised);
  EXPECT_EQ(out.lines[0].substr(out.lines[0].size() - 3), "...");
  EXPECT_LE(font->measure(out.lines[0], 40).x, 200);
}

TEST_F(TextFit, EllipsisKeepsTheSizeAndCutsWrappedLinesThatDoNotFit) {
  const std::string text = "Thanks for playing Neon Road, the longest night drive there is";
  const float lineHeight = font->measure("X", 36).y;
  // Two lines and the gap between them fit in 2.5 line heights, a third does not. Text is left
  // over, so the last kept line has to end in dots.
  const FittedText out = fit(text, 36, 400, lineHeight * 2.5f, TextOverflow::Ellipsis, 0, true);
  EXPECT_FLOAT_EQ(out.pixelSize, 36);
  ASSERT_EQ(out.lines.size(), 2u) << "only two lines fit the height";
  EXPECT_TRUE(out.ellipsised);
  EXPECT_EQ(out.lines[1].substr(out.lines[1].size() - 3), "...");
  for (const std::string& line : out.lines) EXPECT_LE(font->measure(line, 36).x, 400);
}

TEST_F(TextFit, LinesBreakAtNewlinesAndWrapBetweenWords) {
  const FittedText out = fit("one two three\nfour", 36, 10000, 10000, TextOverflow::Shrink, 0, false);
  ASSERT_EQ(out.lines.size(), 2u);
  EXPECT_EQ(out.lines[0], "one two three");
  // The extra pixel keeps rounding from pushing "two" to the next line, yet is too little to let
  // "three" in.
  const float width = font->measure("one two", 36).x + 1;
  const FittedText wrapped = fit("one two three", 36, width, 10000, TextOverflow::Ellipsis, 0, true);
  ASSERT_EQ(wrapped.lines.size(), 2u);
  EXPECT_EQ(wrapped.lines[0], "one two");
  EXPECT_EQ(wrapped.lines[1], "three");
}

TEST_F(TextFit, WhatIsKeptFitsItsBoxWhateverTheBox) {
  const char* texts[] = {"mode : hard", "Unlocked after lvl 40", "W", "\xc3\x89t\xc3\xa9 \xc3\xa0 Z\xc3\xbcrich",
                         "a b c d e f g h i j k l m n o p"};
  // Some boxes are too small for a line even at the minimum size of 16, so an empty result has to
  // be accepted.
  const glm::vec2 boxes[] = {{300, 60}, {20, 60}, {300, 4}, {1, 1}, {90, 400}};
  for (const char* text : texts)
    for (const glm::vec2& box : boxes)
      for (TextOverflow overflow : {TextOverflow::Shrink, TextOverflow::Ellipsis})
        for (bool wrap : {false, true}) {
          const FittedText out = fit(text, 48, box.x, box.y, overflow, 16, wrap);
          const float lineHeight = font->measure("X", out.pixelSize).y;
          // The font's line gap is given at its base size and is scaled to the fitted size here.
          const float advance = lineHeight + font->lineGap() * out.pixelSize / font->basePixelSize();
          // There is one gap fewer than there are lines: three lines take lineHeight + 2 *
          // advance. The empty case is split off because size() - 1 is unsigned and would wrap
          // round to a huge number.
          const float block = out.lines.empty() ? 0 : lineHeight + (out.lines.size() - 1) * advance;
          EXPECT_LE(block, box.y + 1e-3f) << text << " in " << box.x << "x" << box.y;
          for (const std::string& line : out.lines)
            EXPECT_LE(font->measure(line, out.pixelSize).x, box.x + 1e-3f) << text << " in " << box.x << "x" << box.y;
        }
}

}  // namespace
}  // namespace engine
