// Turns one line of text into glyph quads in screen pixels: advances and
// kerning from the font, scaled to the pixel size, the line centred
// vertically in the box and aligned horizontally. No wrapping. The pen
// starts and the baseline sits on whole pixels so text stays crisp.
// Depends on Font and UiRect.
#pragma once

#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>

#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
  UiRect rect;  // screen pixels
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
};

// Appends the quads of the visible glyphs (spaces make none) to `out`.
void layoutText(const Font& font, std::string_view utf8, float pixelSize, const UiRect& box, TextAlign align,
                std::vector<GlyphQuad>& out);

}  // namespace engine
