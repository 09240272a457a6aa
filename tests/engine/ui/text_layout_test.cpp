// The UI font and one line of text laid out with it: advances and kerning
// add up, alignment places the line, unknown characters fall back, and a
// missing file fails with one line.
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

#include "engine/ui/UiTestFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace engine {
namespace {

// Checks the font's metrics first, then measure against those metrics, then the quads from
// layoutText against both, so a failure in an early test can explain later ones. The fixture
// fetches a shared font and stops the test when there is none; the two Font tests at the end need
// no font. Quads hold the ink and not the pen, so the tests subtract a glyph's scaled quadMin to
// get back to the pen or the baseline.
class TextLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    font = uiTestFont();
    if (!font) GTEST_FAIL() << "no UI font";
  }
  std::shared_ptr<const Font> font;
};

TEST_F(TextLayout, TheAtlasHoldsInkAndGlyphsHaveMetrics) {
  const auto& atlas = font->atlas();
  // One byte per pixel, so the byte count equals width times height.
  ASSERT_EQ(atlas.size(), static_cast<std::size_t>(font->atlasWidth() * font->atlasHeight()));
  EXPECT_GT(std::count_if(atlas.begin(), atlas.end(), [](std::uint8_t v) { return v > 200; }), 1000);
  EXPECT_GT(font->ascent(), 0.0f);
  EXPECT_LT(font->descent(), 0.0f);
  for (char32_t c : {U'N', U'e', U'\u00e9', U'\u00dc'}) {
    ASSERT_TRUE(font->hasGlyph(c));
    const GlyphMetrics& g = font->glyph(c);
    EXPECT_GT(g.advance, 0.0f);
    EXPECT_GT(g.quadMax.x, g.quadMin.x);
    // y grows downwards from the baseline, so ink above it is negative.
    EXPECT_LT(g.quadMin.y, 0.0f) << "ink above the baseline";
    EXPECT_GT(g.uvMax.x, g.uvMin.x);
  }
  EXPECT_FALSE(font->hasGlyph(U'\u4e2d'));
  // Compares addresses: an unknown character gets the very entry of the question mark, not a copy.
  EXPECT_EQ(&font->glyph(U'\u4e2d'), &font->glyph(U'?'));
}

TEST_F(TextLayout, MeasureAddsAdvancesAndKerningAndScalesWithSize) {
  // A pair the font kerns tightly, so leaving kerning out would show.
  const float kern = font->kerning(U'A', U'V');
  ASSERT_LT(kern, 0.0f);
  // Measured at the base size the scale is 1, so the raw glyph metrics can be compared directly.
  const float base = font->basePixelSize();
  const glm::vec2 av = font->measure("AV", base);
  EXPECT_FLOAT_EQ(av.x, font->glyph(U'A').advance + font->glyph(U'V').advance + kern);
  // Descent is negative, so subtracting it adds the part below the baseline.
  EXPECT_FLOAT_EQ(av.y, font->ascent() - font->descent());
  const glm::vec2 half = font->measure("AV", base * 0.5f);
  EXPECT_FLOAT_EQ(half.x, av.x * 0.5f);
  // UTF-8 in: two bytes, one glyph.
  EXPECT_FLOAT_EQ(font->measure("\xc3\xa9", base).x, font->glyph(U'\u00e9').advance);
  // Three bytes make up one unknown character, which has to be as wide as one question mark, not
  // three.
  EXPECT_FLOAT_EQ(font->measure("\xe4\xb8\xad", base).x, font->glyph(U'?').advance);
}

TEST_F(TextLayout, GlyphsFollowThePenWithKerning) {
  std::vector<GlyphQuad> quads;
  const float size = 36.0f, scale = size / font->basePixelSize();
  layoutText(*font, "AV", size, {0, 0, 400, 100}, TextAlign::Left, quads);
  ASSERT_EQ(quads.size(), 2u);
  const GlyphMetrics& a = font->glyph(U'A');
  const GlyphMetrics& v = font->glyph(U'V');
  const float penA = quads[0].rect.x - a.quadMin.x * scale;
  const float penV = quads[1].rect.x - v.quadMin.x * scale;
  EXPECT_NEAR(penV - penA, (a.advance + font->kerning(U'A', U'V')) * scale, 1e-3f);
  EXPECT_NEAR(quads[0].rect.width, (a.quadMax.x - a.quadMin.x) * scale, 1e-3f);
  EXPECT_EQ(quads[0].uvMin, a.uvMin);

  // Emptied so that the count below covers just the second text.
  quads.clear();
  layoutText(*font, "A B", size, {0, 0, 400, 100}, TextAlign::Left, quads);
  EXPECT_EQ(quads.size(), 2u) << "a space moves the pen but draws nothing";
}

TEST_F(TextLayout, AlignmentPlacesTheLineInTheBox) {
  const UiRect box{100, 200, 600, 80};
  const float size = 40.0f;
  const float width = font->measure("NEON", size).x;
  const float scale = size / font->basePixelSize();
  const float firstInk = font->glyph(U'N').quadMin.x * scale;
  struct Case {
    TextAlign align;
    float penStart;
  } cases[] = {{TextAlign::Left, box.x},
               {TextAlign::Center, box.x + (box.width - width) * 0.5f},
               {TextAlign::Right, box.right() - width}};
  for (const Case& c : cases) {
    std::vector<GlyphQuad> quads;
    layoutText(*font, "NEON", size, box, c.align, quads);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(quads[0].rect.x - firstInk, c.penStart, 0.5f) << static_cast<int>(c.align);
    for (const GlyphQuad& q : quads) {
      EXPECT_GE(q.rect.y, box.y);
      EXPECT_LE(q.rect.bottom(), box.bottom());
    }
  }
  // Vertically: the line box sits in the middle of the rect.
  std::vector<GlyphQuad> quads;
  layoutText(*font, "NEON", size, box, TextAlign::Center, quads);
  const float baseline = quads[0].rect.y - font->glyph(U'N').quadMin.y * scale;
  const float lineTop = baseline - font->ascent() * scale;
  const float lineBottom = baseline - font->descent() * scale;
  // The space above and below the line should match. Moving the baseline by half a pixel widens
  // one gap and narrows the other, a difference of 1, hence the tolerance.
  EXPECT_NEAR(lineTop - box.y, box.bottom() - lineBottom, 1.01f);
}

TEST(Font, AMissingFileFailsWithOneLine) {
  std::string error;
  EXPECT_EQ(Font::load("/nonexistent/folder/nofont.ttf", &error), nullptr);
  EXPECT_NE(error.find("nofont.ttf"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(Font, MalformedUtf8ReadsAsReplacementOneByteAtATime) {
  const std::string text = "a\xc3(\xe2\x82\xac";
  // nextCodepoint moves this index on, which is what ends the loop. It goes 0, 1, 2, 3, 6: the
  // lone lead byte costs one step, so the bracket after it survives, and the last character takes
  // three bytes.
  std::size_t at = 0;
  std::vector<char32_t> read;
  while (at < text.size()) read.push_back(nextCodepoint(text, at));
  EXPECT_EQ(read, (std::vector<char32_t>{U'a', 0xFFFD, U'(', U'\u20ac'}));
}

}  // namespace
}  // namespace engine
