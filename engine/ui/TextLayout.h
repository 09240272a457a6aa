// Turns text into glyph quads in screen pixels: advances and kerning from
// the font, scaled to the pixel size, lines broken at '\n' (and between
// words when wrapping), the block centred vertically in the box and each
// line aligned horizontally. The pen starts and the baseline sits on whole
// pixels so text stays crisp.
//
// `fitText` decides how a label's text fits its box: the pixel size to use
// and the lines to draw, shrunk and/or ellipsised so that nothing extends
// past the box (see Label).
// Depends on Font and UiRect.
#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
  UiRect rect;  // screen pixels
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
};

struct TextFitOptions {
  TextOverflow overflow = TextOverflow::Shrink;
  float minPixelSize = 0.0f;
  bool wrap = false;
};

// What fitText chose. `lines` hold the text to draw, "..." included.
struct FittedText {
  float pixelSize = 0.0f;
  std::vector<std::string> lines;
  bool shrunk = false;
  bool ellipsised = false;
};

// Lines reused between calls to spare allocations.
struct TextScratch {
  FittedText fitted;
};

void fitText(const Font& font, std::string_view utf8, float pixelSize, float boxWidth, float boxHeight,
             const TextFitOptions& options, FittedText& out);

// Appends the quads of the visible glyphs of one line (spaces make none).
void layoutText(const Font& font, std::string_view utf8, float pixelSize, const UiRect& box, TextAlign align,
                std::vector<GlyphQuad>& out);

// Appends the quads of several lines, the block centred vertically in box.
void layoutLines(const Font& font, const std::vector<std::string>& lines, float pixelSize, const UiRect& box,
                 TextAlign align, std::vector<GlyphQuad>& out);

}  // namespace engine
