// The font does only part of its baking up front: its atlas, glyph metrics
// and kerning end up exactly what stb_truetype's own packer makes of the
// font when everything is baked at once (the way the font was baked before),
// whatever is asked for first; a Latin-1 letter is drawn on first use.
#include "engine/ui/Font.h"
#include "engine/ui/GlyphFilter.h"
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

// A private copy of stb for the reference bake, kept apart from the font's.
#define STBTT_STATIC
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr int kCount = 95 + 96;

char32_t codepointOf(int i) {
  return i < 95 ? static_cast<char32_t>(32 + i) : static_cast<char32_t>(160 + i - 95);
}

std::filesystem::path fontPath() {
  return defaultUiFontPath(std::filesystem::path(NEON_SOURCE_DIR) / "assets");
}

// Printable ASCII and Latin-1 packed and drawn in one go with stb's packer
// at 2x2 oversampling and 6 texels of padding, in the smallest atlas of the
// sizes the font tries, and every pair's kerning.
struct Reference {
  int width = 0, height = 0;
  std::vector<std::uint8_t> atlas;
  std::vector<GlyphMetrics> glyphs;
  std::vector<float> kerning;  // kCount x kCount
};

Reference bakeReference(float pixelSize) {
  std::ifstream file(fontPath(), std::ios::binary);
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  EXPECT_TRUE(stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)));
  std::array<stbtt_packedchar, kCount> packed{};
  std::array<stbtt_pack_range, 2> ranges{};
  for (int r = 0; r < 2; ++r) {
    ranges[r].font_size = pixelSize;
    ranges[r].first_unicode_codepoint_in_range = r == 0 ? 32 : 160;
    ranges[r].num_chars = r == 0 ? 95 : 96;
    ranges[r].chardata_for_range = packed.data() + (r == 0 ? 0 : 95);
  }
  std::vector<stbrp_rect> boxes(kCount), placed;
  stbtt_pack_context context;
  stbtt_PackBegin(&context, nullptr, 4096, 4096, 0, 6, nullptr);
  stbtt_PackSetOversampling(&context, 2, 2);
  stbtt_PackFontRangesGatherRects(&context, &info, ranges.data(), 2, boxes.data());
  stbtt_PackEnd(&context);
  Reference out;
  const auto place = [&](int width, int height, unsigned char* pixels) {
    stbtt_PackBegin(&context, pixels, width, height, 0, 6, nullptr);
    stbtt_PackSetOversampling(&context, 2, 2);
    placed = boxes;
    stbtt_PackFontRangesPackRects(&context, placed.data(), kCount);
    return std::all_of(placed.begin(), placed.end(), [](const stbrp_rect& r) { return r.was_packed != 0; });
  };
  for (int width = 512; width <= 4096 && !out.width; width *= 2)
    for (int height = width / 4; height <= width * 2 && !out.width; height += 64) {
      if (place(width, height, nullptr)) out.width = width, out.height = height;
      stbtt_PackEnd(&context);
    }
  out.atlas.assign(static_cast<std::size_t>(out.width * out.height), 0);
  EXPECT_TRUE(place(out.width, out.height, out.atlas.data()));
  EXPECT_TRUE(stbtt_PackFontRangesRenderIntoRects(&context, &info, ranges.data(), 2, placed.data()));
  stbtt_PackEnd(&context);

  const float scale = stbtt_ScaleForPixelHeight(&info, pixelSize);
  std::array<int, kCount> glyphIndex{};
  for (int i = 0; i < kCount; ++i) {
    glyphIndex[i] = stbtt_FindGlyphIndex(&info, static_cast<int>(codepointOf(i)));
    float x = 0.0f, y = 0.0f;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), out.width, out.height, i, &x, &y, &q, 0);
    GlyphMetrics g;
    g.advance = x;
    if (!stbtt_IsGlyphEmpty(&info, glyphIndex[i])) g.quadMin = {q.x0, q.y0}, g.quadMax = {q.x1, q.y1};
    g.uvMin = {q.s0, q.t0};
    g.uvMax = {q.s1, q.t1};
    out.glyphs.push_back(g);
  }
  for (int a = 0; a < kCount; ++a)
    for (int b = 0; b < kCount; ++b)
      out.kerning.push_back(
          glyphIndex[a] && glyphIndex[b]
              ? static_cast<float>(stbtt_GetGlyphKernAdvance(&info, glyphIndex[a], glyphIndex[b])) * scale
              : 0.0f);
  return out;
}

std::unique_ptr<Font> loadFont(float pixelSize = Font::kDefaultBasePixelSize) {
  std::string error;
  std::unique_ptr<Font> font = Font::load(fontPath(), &error, pixelSize);
  EXPECT_TRUE(font) << error << " (install the packages in tools/packages.txt)";
  return font;
}

std::string utf8(char32_t cp) {
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  return {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
}

TEST(FontBake, AtlasMetricsAndKerningAreThoseOfBakingItAllAtOnce) {
  for (const float size : {Font::kDefaultBasePixelSize, 21.0f}) {
    SCOPED_TRACE(size);
    const Reference ref = bakeReference(size);
    const std::unique_ptr<Font> font = loadFont(size);
    ASSERT_TRUE(font);
    ASSERT_EQ(font->atlasWidth(), ref.width);
    ASSERT_EQ(font->atlasHeight(), ref.height);
    // Kerning first, in an order of its own: asked before or after, for a
    // pair or its reverse, it is the same.
    for (int b = kCount - 1; b >= 0; --b)
      for (int a = 0; a < kCount; ++a)
        ASSERT_EQ(font->kerning(codepointOf(a), codepointOf(b)), ref.kerning[a * kCount + b])
            << static_cast<unsigned>(codepointOf(a)) << " " << static_cast<unsigned>(codepointOf(b));
    EXPECT_EQ(font->kerning(U'A', U'V'), ref.kerning[('A' - 32) * kCount + ('V' - 32)]);
    for (int i = 0; i < kCount; ++i) {
      const GlyphMetrics& g = font->glyph(codepointOf(i));
      const GlyphMetrics& r = ref.glyphs[i];
      EXPECT_EQ(g.advance, r.advance) << static_cast<unsigned>(codepointOf(i));
      EXPECT_EQ(g.quadMin, r.quadMin) << static_cast<unsigned>(codepointOf(i));
      EXPECT_EQ(g.quadMax, r.quadMax) << static_cast<unsigned>(codepointOf(i));
      EXPECT_EQ(g.uvMin, r.uvMin) << static_cast<unsigned>(codepointOf(i));
      EXPECT_EQ(g.uvMax, r.uvMax) << static_cast<unsigned>(codepointOf(i));
    }
    // Every glyph has now been asked for, so all are drawn.
    EXPECT_TRUE(font->atlas() == ref.atlas) << "the atlas differs";
  }
}

TEST(FontBake, TextMeasuresAsWithEverythingBakedAtOnce) {
  const Reference ref = bakeReference(Font::kDefaultBasePixelSize);
  const std::unique_ptr<Font> font = loadFont();
  ASSERT_TRUE(font);
  const std::u32string texts[] = {U"NEON ROAD",
                                  U"AVATAR Toy WAVE",
                                  U"Level 12  3/5",
                                  U"Zo\u00eb \u00c5ngstr\u00f6m",
                                  U"Cr\u00e8me Br\u00fbl\u00e9e \u00bfQu\u00e9?",
                                  U"\u00a9 \u00bd \u00d7 \u00ff"};
  for (const std::u32string& text : texts) {
    std::string bytes;
    float width = 0.0f;
    for (std::size_t i = 0; i < text.size(); ++i) {
      bytes += utf8(text[i]);
      const int at = text[i] < 127 ? static_cast<int>(text[i] - 32) : static_cast<int>(text[i] - 160 + 95);
      if (i > 0) {
        const int before =
            text[i - 1] < 127 ? static_cast<int>(text[i - 1] - 32) : static_cast<int>(text[i - 1] - 160 + 95);
        width += ref.kerning[before * kCount + at];
      }
      width += ref.glyphs[at].advance;
    }
    EXPECT_FLOAT_EQ(font->measure(bytes, 30.0f).x, width * 30.0f / Font::kDefaultBasePixelSize) << bytes;
  }
}

TEST(FontBake, ALatin1LetterIsDrawnIntoItsPlaceTheFirstTimeItIsAskedFor) {
  const std::unique_ptr<Font> font = loadFont();
  ASSERT_TRUE(font);
  // The texels under a glyph's quad with ink in them.
  const auto ink = [&](const GlyphMetrics& g) {
    int count = 0;
    const int x0 = static_cast<int>(g.uvMin.x * font->atlasWidth()),
              x1 = static_cast<int>(g.uvMax.x * font->atlasWidth());
    const int y0 = static_cast<int>(g.uvMin.y * font->atlasHeight()),
              y1 = static_cast<int>(g.uvMax.y * font->atlasHeight());
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        count += font->atlas()[static_cast<std::size_t>(y * font->atlasWidth() + x)] > 128;
    return count;
  };
  const std::uint64_t loaded = font->atlasRevision();
  EXPECT_GT(ink(font->glyph(U'E')), 100) << "ASCII is drawn with the load";
  EXPECT_EQ(font->atlasRevision(), loaded);

  std::vector<GlyphQuad> quads;
  layoutText(*font, "\xc3\x89t\xc3\xa9", 40.0f, {0, 0, 400, 100}, TextAlign::Left, quads);
  ASSERT_EQ(quads.size(), 3u);
  const GlyphMetrics& e = font->glyph(U'\u00c9');
  EXPECT_EQ(quads[0].uvMin, e.uvMin);
  EXPECT_GT(ink(e), 100) << "laid out, so drawn";
  EXPECT_GT(ink(font->glyph(U'\u00e9')), 100);
  const std::uint64_t drawn = font->atlasRevision();
  EXPECT_NE(drawn, loaded) << "the renderer is told to upload again";
  layoutText(*font, "\xc3\x89t\xc3\xa9", 40.0f, {0, 0, 400, 100}, TextAlign::Left, quads);
  EXPECT_EQ(font->atlasRevision(), drawn) << "each letter is drawn once";
}

TEST(FontBake, TheBoxFilterGivesStbTruetypesPrefilterTexelForTexel) {
  std::mt19937 random(7);
  for (const int kernel : {2, 3, 5}) {
    // A glyph as stb draws it: ink in all but the last kernel - 1 columns
    // and rows of its place, in a wider atlas.
    constexpr int kWidth = 37, kHeight = 23, kStride = 50;
    std::vector<std::uint8_t> ours(kStride * kHeight, 0);
    for (int y = 0; y <= kHeight - kernel; ++y)
      for (int x = 0; x <= kWidth - kernel; ++x) ours[y * kStride + x] = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> theirs = ours;
    boxFilterGlyph(ours.data(), kWidth, kHeight, kStride, kernel, kernel);
    stbtt__h_prefilter(theirs.data(), kWidth, kHeight, kStride, static_cast<unsigned>(kernel));
    stbtt__v_prefilter(theirs.data(), kWidth, kHeight, kStride, static_cast<unsigned>(kernel));
    EXPECT_TRUE(ours == theirs) << "kernel " << kernel;
  }
}

// The splash and the screens built behind it share one baked font while
// either holds it; once none does, the next asks for a fresh one. A size
// of its own is a font of its own.
TEST(FontShared, OneFontWhileHeldAFreshOneAfter) {
  std::string error;
  std::shared_ptr<const Font> first = Font::shared(fontPath(), &error);
  ASSERT_TRUE(first) << error;
  const std::shared_ptr<const Font> again = Font::shared(fontPath(), &error);
  EXPECT_EQ(again.get(), first.get());
  const std::shared_ptr<const Font> smaller = Font::shared(fontPath(), &error, 24.0f);
  ASSERT_TRUE(smaller);
  EXPECT_NE(smaller->id(), first->id());
  const auto firstId = first->id();
  first.reset();
  EXPECT_EQ(Font::shared(fontPath(), &error)->id(), firstId) << "still held by `again`";
  const std::shared_ptr<const Font> missing = Font::shared(fontPath().parent_path() / "none.ttf", &error);
  EXPECT_FALSE(missing);
  EXPECT_NE(error.find("none.ttf"), std::string::npos);
}

// The title's atlas of its own letters: a fraction of the whole one, each
// of its letters drawn and measured as the whole font draws it, every other
// character as '?'.
TEST(FontOnly, BakesJustItsLettersTheSameAndTheRestAsTheQuestionMark) {
  std::string error;
  const std::unique_ptr<Font> whole = Font::load(fontPath(), &error);
  const std::unique_ptr<Font> title =
      Font::load(fontPath(), &error, Font::kDefaultBasePixelSize, "NEON ROAD");
  ASSERT_TRUE(whole && title) << error;
  EXPECT_LE(title->atlasWidth() * title->atlasHeight() * 4, whole->atlasWidth() * whole->atlasHeight());
  const auto texels = [](const Font& font, char32_t c) {
    const GlyphMetrics& g = font.glyph(c);
    const int x0 = static_cast<int>(g.uvMin.x * static_cast<float>(font.atlasWidth()) + 0.5f);
    const int y0 = static_cast<int>(g.uvMin.y * static_cast<float>(font.atlasHeight()) + 0.5f);
    const int x1 = static_cast<int>(g.uvMax.x * static_cast<float>(font.atlasWidth()) + 0.5f);
    const int y1 = static_cast<int>(g.uvMax.y * static_cast<float>(font.atlasHeight()) + 0.5f);
    std::vector<std::uint8_t> out;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        out.push_back(font.atlas()[static_cast<std::size_t>(y * font.atlasWidth() + x)]);
    return out;
  };
  for (const char32_t c : {U'N', U'E', U'O', U'R', U'A', U'D'}) {
    EXPECT_EQ(title->glyph(c).advance, whole->glyph(c).advance) << static_cast<char>(c);
    EXPECT_EQ(title->glyph(c).quadMax - title->glyph(c).quadMin,
              whole->glyph(c).quadMax - whole->glyph(c).quadMin);
    EXPECT_TRUE(texels(*title, c) == texels(*whole, c)) << static_cast<char>(c);
  }
  EXPECT_EQ(title->kerning(U'R', U'O'), whole->kerning(U'R', U'O'));
  for (const char32_t c : {U'x', U'1', U'%', U'\u00e9'}) {
    EXPECT_EQ(title->glyph(c).uvMin, title->glyph(U'?').uvMin);
    EXPECT_EQ(title->glyph(c).advance, whole->glyph(U'?').advance);
  }
  EXPECT_EQ(title->measure("NEON ROAD", 180.0f), whole->measure("NEON ROAD", 180.0f));
}

TEST(FontShared, ReleasedByAllItIsLoadedAgain) {
  std::string error;
  auto id = Font::shared(fontPath(), &error)->id();
  EXPECT_NE(Font::shared(fontPath(), &error)->id(), id) << "nothing held the first";
}

}  // namespace
}  // namespace engine
