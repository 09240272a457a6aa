#include "engine/ui/Font.h"

// The skyline packer, which stb_truetype uses when it is included first,
// fills the atlas far more tightly than its fallback of plain rows.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// The baked characters: printable ASCII, then the Latin-1 block (accented
// letters for player names and translated words).
constexpr char32_t kAsciiFirst = 32, kAsciiLast = 126;
constexpr char32_t kLatinFirst = 160, kLatinLast = 255;
constexpr int kAsciiCount = static_cast<int>(kAsciiLast - kAsciiFirst + 1);
constexpr int kLatinCount = static_cast<int>(kLatinLast - kLatinFirst + 1);
constexpr int kSlotCount = kAsciiCount + kLatinCount;
constexpr int kOversample = 2;
// Room around each glyph so that the atlas' smaller mip levels, which small
// labels sample, do not bleed one glyph into the next.
constexpr int kPadding = 6;
constexpr int kMaxAtlasSide = 4096;
constexpr int kAtlasHeightStep = 64;

constexpr const char* kUiFontFile = "LeagueSpartan-Bold.otf";
constexpr const char* kSystemFontFolder = "/usr/share/fonts/opentype/league-spartan";

std::atomic<std::uint64_t> nextFontId{1};

}  // namespace

char32_t nextCodepoint(std::string_view s, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    ++at;
    return 0xFFFD;
  }
  if (at + static_cast<std::size_t>(length) > s.size()) {
    ++at;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char c = byte(at + static_cast<std::size_t>(i));
    if ((c & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return cp;
}

std::filesystem::path defaultUiFontPath(const std::filesystem::path& assetsFolder) {
  std::error_code ec;
  const std::filesystem::path bundled = assetsFolder / "fonts" / kUiFontFile;
  if (std::filesystem::exists(bundled, ec)) return bundled;
  return std::filesystem::path(kSystemFontFolder) / kUiFontFile;
}

Font::~Font() = default;

int Font::slot(char32_t cp) const {
  if (cp >= kAsciiFirst && cp <= kAsciiLast) return static_cast<int>(cp - kAsciiFirst);
  if (cp >= kLatinFirst && cp <= kLatinLast) return kAsciiCount + static_cast<int>(cp - kLatinFirst);
  return -1;
}

bool Font::hasGlyph(char32_t cp) const {
  return slot(cp) >= 0;
}

const GlyphMetrics& Font::glyph(char32_t cp) const {
  const int at = slot(cp);
  return glyphs_[static_cast<std::size_t>(at >= 0 ? at : fallbackSlot_)];
}

float Font::kerning(char32_t left, char32_t right) const {
  int a = slot(left), b = slot(right);
  if (a < 0) a = fallbackSlot_;
  if (b < 0) b = fallbackSlot_;
  return kerning_[static_cast<std::size_t>(a * kSlotCount + b)];
}

glm::vec2 Font::measure(std::string_view utf8, float pixelSize) const {
  float width = 0.0f;
  char32_t previous = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t cp = nextCodepoint(utf8, at);
    if (previous) width += kerning(previous, cp);
    width += glyph(cp).advance;
    previous = cp;
  }
  const float scale = pixelSize / basePixelSize_;
  return {width * scale, (ascent_ - descent_) * scale};
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& path, std::string* error, float basePixelSize) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = "Font " + path.string() + ": " + why;
    return std::unique_ptr<Font>();
  };
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail("cannot open the file");
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
    return fail("not a TrueType or OpenType font");

  std::unique_ptr<Font> font(new Font());
  font->id_ = nextFontId++;
  font->basePixelSize_ = basePixelSize;
  const float scale = stbtt_ScaleForPixelHeight(&info, basePixelSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->descent_ = static_cast<float>(descent) * scale;
  font->lineGap_ = static_cast<float>(gap) * scale;

  std::array<stbtt_packedchar, kSlotCount> packed{};
  std::array<stbtt_pack_range, 2> ranges{};
  ranges[0].font_size = basePixelSize;
  ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kAsciiFirst);
  ranges[0].num_chars = kAsciiCount;
  ranges[0].chardata_for_range = packed.data();
  ranges[1].font_size = basePixelSize;
  ranges[1].first_unicode_codepoint_in_range = static_cast<int>(kLatinFirst);
  ranges[1].num_chars = kLatinCount;
  ranges[1].chardata_for_range = packed.data() + kAsciiCount;

  // The glyphs' boxes are measured once and packed, without drawing them,
  // into ever larger atlases until they fit; only then are they drawn, once.
  std::vector<stbrp_rect> boxes(kSlotCount);
  int boxCount = 0;
  {
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, nullptr, kMaxAtlasSide, kMaxAtlasSide, 0, kPadding, nullptr))
      return fail("out of memory baking the glyph atlas");
    stbtt_PackSetOversampling(&context, kOversample, kOversample);
    boxCount = stbtt_PackFontRangesGatherRects(&context, &info, ranges.data(),
                                               static_cast<int>(ranges.size()), boxes.data());
    stbtt_PackEnd(&context);
  }
  std::vector<stbrp_rect> placed;
  // Places the boxes in `context` (begun at the atlas' size); true when all fit.
  const auto place = [&](stbtt_pack_context& context) {
    placed.assign(boxes.begin(), boxes.begin() + boxCount);
    stbtt_PackFontRangesPackRects(&context, placed.data(), boxCount);
    return std::all_of(placed.begin(), placed.end(), [](const stbrp_rect& r) { return r.was_packed != 0; });
  };
  // The narrowest power-of-two width that takes the glyphs in at most
  // twice its height, and of that width the lowest height (in steps that
  // keep the first mip levels whole): the less there is to upload and to
  // mip, the sooner the first frame.
  bool fitted = false;
  for (int width = 512; width <= kMaxAtlasSide && !fitted; width *= 2) {
    for (int height = width / 4; height <= width * 2 && !fitted; height += kAtlasHeightStep) {
      stbtt_pack_context context;
      if (!stbtt_PackBegin(&context, nullptr, width, height, 0, kPadding, nullptr))
        return fail("out of memory baking the glyph atlas");
      fitted = place(context);
      stbtt_PackEnd(&context);
      if (fitted) {
        font->atlasWidth_ = width;
        font->atlasHeight_ = height;
      }
    }
  }
  if (!fitted)
    return fail("its glyphs do not fit a " + std::to_string(kMaxAtlasSide) + "-pixel atlas at " +
                std::to_string(static_cast<int>(basePixelSize)) + " px");
  font->atlas_.assign(
      static_cast<std::size_t>(font->atlasWidth_) * static_cast<std::size_t>(font->atlasHeight_), 0);
  stbtt_pack_context context;
  if (!stbtt_PackBegin(&context, font->atlas_.data(), font->atlasWidth_, font->atlasHeight_, 0, kPadding,
                       nullptr))
    return fail("out of memory baking the glyph atlas");
  stbtt_PackSetOversampling(&context, kOversample, kOversample);
  const bool drawn =
      place(context) && stbtt_PackFontRangesRenderIntoRects(&context, &info, ranges.data(),
                                                            static_cast<int>(ranges.size()), placed.data());
  stbtt_PackEnd(&context);
  if (!drawn) return fail("out of memory baking the glyph atlas");

  font->glyphs_.resize(kSlotCount);
  std::array<int, kSlotCount> glyphIndex{};
  for (int i = 0; i < kSlotCount; ++i) {
    const char32_t cp = i < kAsciiCount ? kAsciiFirst + static_cast<char32_t>(i)
                                        : kLatinFirst + static_cast<char32_t>(i - kAsciiCount);
    float x = 0.0f, y = 0.0f;
    stbtt_aligned_quad quad;
    stbtt_GetPackedQuad(packed.data(), font->atlasWidth_, font->atlasHeight_, i, &x, &y, &quad, 0);
    GlyphMetrics& g = font->glyphs_[static_cast<std::size_t>(i)];
    g.advance = x;
    g.quadMin = {quad.x0, quad.y0};
    g.quadMax = {quad.x1, quad.y1};
    g.uvMin = {quad.s0, quad.t0};
    g.uvMax = {quad.s1, quad.t1};
    glyphIndex[static_cast<std::size_t>(i)] = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Oversampling pads even a space to a sliver; blank glyphs make no quad.
    if (stbtt_IsGlyphEmpty(&info, glyphIndex[static_cast<std::size_t>(i)])) g.quadMin = g.quadMax = {};
  }
  font->fallbackSlot_ = static_cast<int>(U'?' - kAsciiFirst);

  // Kerning looked up once for every baked pair, so laying out a label
  // each frame is table reads only.
  font->kerning_.assign(static_cast<std::size_t>(kSlotCount) * kSlotCount, 0.0f);
  for (int a = 0; a < kSlotCount; ++a) {
    if (!glyphIndex[static_cast<std::size_t>(a)]) continue;
    for (int b = 0; b < kSlotCount; ++b) {
      if (!glyphIndex[static_cast<std::size_t>(b)]) continue;
      const int kern = stbtt_GetGlyphKernAdvance(&info, glyphIndex[static_cast<std::size_t>(a)],
                                                 glyphIndex[static_cast<std::size_t>(b)]);
      font->kerning_[static_cast<std::size_t>(a * kSlotCount + b)] = static_cast<float>(kern) * scale;
    }
  }
  return font;
}

}  // namespace engine
