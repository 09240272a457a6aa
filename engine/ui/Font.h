// A TrueType/OpenType font baked into one glyph atlas for the UI: printable
// ASCII and the Latin-1 letters, at a base pixel size with 2x oversampling,
// so labels of any size sample it smoothly. Glyph metrics and kerning are in
// pixels of the base size; scale them by pixelSize / basePixelSize(). A
// character the atlas lacks draws as '?'. The atlas is a CPU-side 8-bit
// coverage bitmap; the renderer uploads it, and again when atlasRevision()
// moves on.
//
// Only what text needs is done up front: every glyph's place and metrics,
// and the ASCII glyphs drawn. A Latin-1 letter is drawn into its place the
// first time it is asked for, a kerning pair looked up the first time it is
// asked for and remembered; so a font shared as const still changes inside
// (the UI runs on one thread). The results are the same as baking it all at
// once.
// Depends on the standard library and glm (stb_truetype inside).
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphMetrics {
  float advance = 0.0f;  // pen movement, base pixels
  // The glyph's quad relative to the pen on the baseline, base pixels, +y down.
  glm::vec2 quadMin{0.0f};
  glm::vec2 quadMax{0.0f};
  // Its place in the atlas, 0..1.
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
};

class Font {
 public:
  static constexpr float kDefaultBasePixelSize = 48.0f;

  // Null, with one line in *error, when the file is missing or no font.
  // With `only` (UTF-8), just those characters and '?' are baked, every
  // other one drawing as '?': a small atlas for a label whose text is
  // known, quick to bake and to upload (the splash's first frame).
  static std::unique_ptr<Font> load(const std::filesystem::path& path, std::string* error,
                                    float basePixelSize = kDefaultBasePixelSize, std::string_view only = {});
  // The same, but while a font of that file and size loaded this way is
  // still held anywhere, that one: a screen built behind the splash shares
  // the splash's font instead of baking it again.
  static std::shared_ptr<const Font> shared(const std::filesystem::path& path, std::string* error,
                                            float basePixelSize = kDefaultBasePixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Unique per loaded font for the renderer's texture cache (an address
  // could be reused by a later font).
  std::uint64_t id() const { return id_; }
  float basePixelSize() const { return basePixelSize_; }
  float ascent() const { return ascent_; }    // above the baseline, base pixels, > 0
  float descent() const { return descent_; }  // below the baseline, base pixels, < 0
  float lineGap() const { return lineGap_; }

  bool hasGlyph(char32_t codepoint) const;
  // The fallback '?' for characters the atlas lacks.
  const GlyphMetrics& glyph(char32_t codepoint) const;
  // Extra pen movement between the two, base pixels (usually <= 0).
  float kerning(char32_t left, char32_t right) const;

  // Width (advances and kerning) and line height (ascent - descent) of a
  // single line of UTF-8 text at `pixelSize`.
  glm::vec2 measure(std::string_view utf8, float pixelSize) const;

  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  // Moves on whenever a glyph was drawn into the atlas after the load.
  std::uint64_t atlasRevision() const { return atlasRevision_; }

 private:
  struct Face;  // the font file and stb_truetype's view of it

  Font();
  int slot(char32_t codepoint) const;  // -1 when not baked
  void draw(int slot) const;

  std::uint64_t id_ = 0;
  float basePixelSize_ = kDefaultBasePixelSize;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineGap_ = 0.0f;
  std::vector<GlyphMetrics> glyphs_;
  // slot x slot, in font units; kUnknownKerning until first asked for.
  mutable std::vector<std::int32_t> kerningUnits_;
  int fallbackSlot_ = 0;
  int atlasWidth_ = 0;
  int atlasHeight_ = 0;
  mutable std::vector<std::uint8_t> atlas_;
  mutable std::vector<std::uint8_t> drawn_;  // per slot
  mutable std::uint64_t atlasRevision_ = 0;
  std::unique_ptr<Face> face_;
};

// Next code point of UTF-8 text from `at`, which moves past it. Malformed
// bytes read as U+FFFD, one byte at a time.
char32_t nextCodepoint(std::string_view utf8, std::size_t& at);

// The UI font: the copy next to the game's other assets when the build put
// one there, else the system's installed font file.
std::filesystem::path defaultUiFontPath(const std::filesystem::path& assetsFolder);

}  // namespace engine
