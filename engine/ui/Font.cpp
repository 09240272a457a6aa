#include "engine/ui/Font.h"

// The skyline packer, which stb_truetype uses when it is included first,
// fills the atlas far more tightly than its fallback of plain rows.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/DataFile.h"
#include "engine/ui/GlyphFilter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <map>
#include <utility>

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
constexpr std::int32_t kUnknownKerning = std::numeric_limits<std::int32_t>::min();

constexpr const char* kUiFontFile = "LeagueSpartan-Bold.otf";
constexpr const char* kSystemFontFolder = "/usr/share/fonts/opentype/league-spartan";

std::atomic<std::uint64_t> nextFontId{1};

// Fonts with every Latin script run to a few MiB; the game's own is 51 KiB.
constexpr std::uintmax_t kMaxFontFileBytes = 16u << 20;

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

struct Font::Face {
  std::vector<unsigned char> file;  // `info` reads from it
  stbtt_fontinfo info{};
  float scale = 1.0f;  // font units to base pixels
  std::array<int, kSlotCount> glyphIndex{};
  // Where each slot's bitmap goes in the atlas (padding left out), and the
  // slot that draws it: characters the font lacks share one.
  std::array<stbrp_rect, kSlotCount> place{};
  std::array<int, kSlotCount> drawnBy{};
};

Font::Font() = default;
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
  int at = slot(cp);
  if (at < 0) at = fallbackSlot_;
  if (!drawn_[static_cast<std::size_t>(at)]) draw(at);
  return glyphs_[static_cast<std::size_t>(at)];
}

void Font::draw(int at) const {
  const int by = face_->drawnBy[static_cast<std::size_t>(at)];
  drawn_[static_cast<std::size_t>(at)] = 1;
  if (at != by && drawn_[static_cast<std::size_t>(by)]) return;
  drawn_[static_cast<std::size_t>(by)] = 1;
  const stbrp_rect& r = face_->place[static_cast<std::size_t>(by)];
  if (r.w == 0 || r.h == 0) return;
  // As stb_truetype's packer draws it: the outline at the oversampled
  // size, then the box filter over the whole place.
  std::uint8_t* pixels = atlas_.data() + r.x + static_cast<std::ptrdiff_t>(r.y) * atlasWidth_;
  const float oversampled = face_->scale * static_cast<float>(kOversample);
  stbtt_MakeGlyphBitmapSubpixel(&face_->info, pixels, r.w - kOversample + 1, r.h - kOversample + 1,
                                atlasWidth_, oversampled, oversampled, 0.0f, 0.0f,
                                face_->glyphIndex[static_cast<std::size_t>(by)]);
  boxFilterGlyph(pixels, r.w, r.h, atlasWidth_, kOversample, kOversample);
  ++atlasRevision_;
}

float Font::kerning(char32_t left, char32_t right) const {
  int a = slot(left), b = slot(right);
  if (a < 0) a = fallbackSlot_;
  if (b < 0) b = fallbackSlot_;
  std::int32_t& units = kerningUnits_[static_cast<std::size_t>(a * kSlotCount + b)];
  if (units == kUnknownKerning) {
    const int ga = face_->glyphIndex[static_cast<std::size_t>(a)];
    const int gb = face_->glyphIndex[static_cast<std::size_t>(b)];
    units = ga && gb ? stbtt_GetGlyphKernAdvance(&face_->info, ga, gb) : 0;
  }
  return static_cast<float>(units) * face_->scale;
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

std::shared_ptr<const Font> Font::shared(const std::filesystem::path& path, std::string* error,
                                         float basePixelSize) {
  static std::map<std::pair<std::string, float>, std::weak_ptr<const Font>> held;
  const auto key = std::make_pair(path.lexically_normal().string(), basePixelSize);
  if (std::shared_ptr<const Font> font = held[key].lock()) return font;
  std::shared_ptr<const Font> font = load(path, error, basePixelSize);
  if (font) held[key] = font;
  return font;
}

std::unique_ptr<Font> Font::load(const std::filesystem::path& path, std::string* error, float basePixelSize,
                                 std::string_view only) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = "Font " + path.string() + ": " + why;
    return std::unique_ptr<Font>();
  };
  const DataFile read = readDataFile(path, kMaxFontFileBytes, "a font file");
  if (read.kind == DataFileFault::CannotOpen) return fail("cannot open the file");
  if (!read.ok()) return fail(read.fault);
  std::unique_ptr<Font> font(new Font());
  font->face_ = std::make_unique<Face>();
  Face& face = *font->face_;
  face.file.assign(read.text.begin(), read.text.end());
  stbtt_fontinfo& info = face.info;
  const int offset = face.file.empty() ? -1 : stbtt_GetFontOffsetForIndex(face.file.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, face.file.data(), offset))
    return fail("not a TrueType or OpenType font");

  font->id_ = nextFontId++;
  font->basePixelSize_ = basePixelSize;
  const float scale = stbtt_ScaleForPixelHeight(&info, basePixelSize);
  face.scale = scale;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->descent_ = static_cast<float>(descent) * scale;
  font->lineGap_ = static_cast<float>(gap) * scale;

  // Each glyph's box at the oversampled size, as stb_truetype's packer
  // measures it: the padding and the filter's extra texels included, and
  // only the first character the font lacks given a box of its own.
  const float oversampled = scale * static_cast<float>(kOversample);
  const int question = font->slot(U'?');
  const int questionGlyph = stbtt_FindGlyphIndex(&info, '?');
  std::vector<char> wanted(kSlotCount, only.empty() ? 1 : 0);
  wanted[static_cast<std::size_t>(question)] = 1;
  for (std::size_t at = 0; at < only.size();)
    if (const int s = font->slot(nextCodepoint(only, at)); s >= 0) wanted[static_cast<std::size_t>(s)] = 1;
  std::vector<stbrp_rect> boxes(kSlotCount);
  std::array<glm::ivec2, kSlotCount> inkOrigin{};
  int missingSlot = -1;
  std::size_t boxArea = 0;
  int widest = 0, tallest = 0;
  for (int i = 0; i < kSlotCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const char32_t cp = i < kAsciiCount ? kAsciiFirst + static_cast<char32_t>(i)
                                        : kLatinFirst + static_cast<char32_t>(i - kAsciiCount);
    if (!wanted[at]) {
      // Left out of this atlas: drawn, measured and kerned as '?'.
      face.glyphIndex[at] = questionGlyph;
      face.drawnBy[at] = question;
      continue;
    }
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    face.glyphIndex[at] = glyph;
    face.drawnBy[at] = i;
    if (glyph == 0 && missingSlot >= 0) {
      face.drawnBy[at] = missingSlot;
      continue;
    }
    if (glyph == 0) missingSlot = i;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, oversampled, oversampled, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    inkOrigin[at] = {x0, y0};
    boxes[at].w = static_cast<stbrp_coord>(x1 - x0 + kPadding + kOversample - 1);
    boxes[at].h = static_cast<stbrp_coord>(y1 - y0 + kPadding + kOversample - 1);
    boxArea += static_cast<std::size_t>(boxes[at].w) * static_cast<std::size_t>(boxes[at].h);
    widest = std::max(widest, static_cast<int>(boxes[at].w));
    tallest = std::max(tallest, static_cast<int>(boxes[at].h));
  }

  // A left-out character points at '?', which the font's missing glyph may
  // draw in turn: each slot names the one that is really drawn.
  for (int& by : face.drawnBy) by = face.drawnBy[static_cast<std::size_t>(by)];

  std::vector<stbrp_rect> placed;
  // The narrowest power-of-two width that takes the glyphs in at most
  // twice its height, and of that width the lowest height (in steps that
  // keep the first mip levels whole): the less there is to upload and to
  // mip, the sooner the first frame. Sizes smaller than the boxes' total
  // area (the packer keeps the padding off the right and bottom edges)
  // cannot take them and are not tried.
  bool fitted = false;
  for (int width = 512; width <= kMaxAtlasSide && !fitted; width *= 2) {
    for (int height = width / 4; height <= width * 2 && !fitted; height += kAtlasHeightStep) {
      const int usableWidth = width - kPadding, usableHeight = height - kPadding;
      if (widest > usableWidth || tallest > usableHeight ||
          boxArea > static_cast<std::size_t>(usableWidth) * static_cast<std::size_t>(usableHeight))
        continue;
      stbtt_pack_context context;
      if (!stbtt_PackBegin(&context, nullptr, width, height, 0, kPadding, nullptr))
        return fail("out of memory baking the glyph atlas");
      placed = boxes;
      stbtt_PackFontRangesPackRects(&context, placed.data(), kSlotCount);
      stbtt_PackEnd(&context);
      fitted =
          std::all_of(placed.begin(), placed.end(), [](const stbrp_rect& r) { return r.was_packed != 0; });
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

  // The metrics stb_truetype's packer gives each glyph in its place.
  std::array<stbtt_packedchar, kSlotCount> packed{};
  const float recip = 1.0f / static_cast<float>(kOversample);
  const float shift = -static_cast<float>(kOversample - 1) / (2.0f * static_cast<float>(kOversample));
  for (int i = 0; i < kSlotCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (face.drawnBy[at] != i) continue;
    stbrp_rect r = placed[at];
    r.x = static_cast<stbrp_coord>(r.x + kPadding);
    r.y = static_cast<stbrp_coord>(r.y + kPadding);
    r.w = static_cast<stbrp_coord>(r.w - kPadding);
    r.h = static_cast<stbrp_coord>(r.h - kPadding);
    face.place[at] = r;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, face.glyphIndex[at], &advance, &lsb);
    stbtt_packedchar& bc = packed[at];
    bc.x0 = static_cast<unsigned short>(r.x);
    bc.y0 = static_cast<unsigned short>(r.y);
    bc.x1 = static_cast<unsigned short>(r.x + r.w);
    bc.y1 = static_cast<unsigned short>(r.y + r.h);
    bc.xadvance = scale * static_cast<float>(advance);
    bc.xoff = static_cast<float>(inkOrigin[at].x) * recip + shift;
    bc.yoff = static_cast<float>(inkOrigin[at].y) * recip + shift;
    bc.xoff2 = static_cast<float>(inkOrigin[at].x + r.w) * recip + shift;
    bc.yoff2 = static_cast<float>(inkOrigin[at].y + r.h) * recip + shift;
  }
  for (int i = 0; i < kSlotCount; ++i)
    packed[static_cast<std::size_t>(i)] =
        packed[static_cast<std::size_t>(face.drawnBy[static_cast<std::size_t>(i)])];

  font->glyphs_.resize(kSlotCount);
  for (int i = 0; i < kSlotCount; ++i) {
    float x = 0.0f, y = 0.0f;
    stbtt_aligned_quad quad;
    stbtt_GetPackedQuad(packed.data(), font->atlasWidth_, font->atlasHeight_, i, &x, &y, &quad, 0);
    GlyphMetrics& g = font->glyphs_[static_cast<std::size_t>(i)];
    g.advance = x;
    g.quadMin = {quad.x0, quad.y0};
    g.quadMax = {quad.x1, quad.y1};
    g.uvMin = {quad.s0, quad.t0};
    g.uvMax = {quad.s1, quad.t1};
    // Oversampling pads even a space to a sliver; blank glyphs make no quad.
    if (stbtt_IsGlyphEmpty(&info, face.glyphIndex[static_cast<std::size_t>(i)])) g.quadMin = g.quadMax = {};
  }
  font->fallbackSlot_ = static_cast<int>(U'?' - kAsciiFirst);

  // Text is mostly ASCII: those glyphs are drawn now, the rest on first use.
  font->drawn_.assign(kSlotCount, 0);
  for (int i = 0; i < kAsciiCount; ++i) font->draw(i);
  font->atlasRevision_ = 0;
  font->kerningUnits_.assign(static_cast<std::size_t>(kSlotCount) * kSlotCount, kUnknownKerning);
  return font;
}

}  // namespace engine
