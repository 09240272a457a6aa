#include "engine/ui/TextLayout.h"

#include <cmath>

namespace engine {

void layoutText(const Font& font, std::string_view utf8, float pixelSize, const UiRect& box, TextAlign align,
                std::vector<GlyphQuad>& out) {
  if (utf8.empty() || pixelSize <= 0.0f) return;
  const glm::vec2 extent = font.measure(utf8, pixelSize);
  const float scale = pixelSize / font.basePixelSize();
  float penX = box.x;
  if (align == TextAlign::Center)
    penX = box.x + (box.width - extent.x) * 0.5f;
  else if (align == TextAlign::Right)
    penX = box.right() - extent.x;
  penX = std::round(penX);
  // The line box (ascent to descent) centred on the box's middle.
  const float baseline = std::round(box.y + (box.height - extent.y) * 0.5f + font.ascent() * scale);

  char32_t previous = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t cp = nextCodepoint(utf8, at);
    if (previous) penX += font.kerning(previous, cp) * scale;
    const GlyphMetrics& g = font.glyph(cp);
    if (g.quadMax.x > g.quadMin.x && g.quadMax.y > g.quadMin.y) {
      GlyphQuad quad;
      quad.rect = {penX + g.quadMin.x * scale, baseline + g.quadMin.y * scale,
                   (g.quadMax.x - g.quadMin.x) * scale, (g.quadMax.y - g.quadMin.y) * scale};
      quad.uvMin = g.uvMin;
      quad.uvMax = g.uvMax;
      out.push_back(quad);
    }
    penX += g.advance * scale;
    previous = cp;
  }
}

}  // namespace engine
