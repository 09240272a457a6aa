/*
 * Fits text into a box and turns the fitted lines into glyph quads. fitText settles the pixel size
 * first, then drops lines that overrun the height, then shortens lines that overrun the width,
 * since each step depends on the one before. layoutLines stacks the resulting lines and hands each
 * to layoutText, which walks a pen along the code points. Both stages share the same line metrics,
 * so the block height that was fitted is the one that gets centred. fitText overwrites its result,
 * while the layout functions append to theirs.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::string_view kEllipsis = "...";

// Descent is subtracted because it is negative below the baseline: ascent 30 and descent -10 at
// base size 40 give a height of 20 at pixel size 20.
float lineHeight(const Font& font, float pixelSize) {
  return (font.ascent() - font.descent()) * pixelSize / font.basePixelSize();
}
float lineAdvance(const Font& font, float pixelSize) {
  return (font.ascent() - font.descent() + font.lineGap()) * pixelSize / font.basePixelSize();
}
float blockHeight(const Font& font, float pixelSize, std::size_t lines) {
  if (lines == 0) return 0.0f;
  return lineHeight(font, pixelSize) + static_cast<float>(lines - 1) * lineAdvance(font, pixelSize);
}

// The byte offset just past the last code point of text[0, end).
std::size_t previousCodepointStart(std::string_view text, std::size_t end) {
  std::size_t at = end;
  // Steps back over UTF-8 continuation bytes to a lead byte, so a cut never splits a character.
  // `end` must be above 0, because the first decrement is unconditional.
  do {
    --at;
  } while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
  return at;
}

// Breaks `text` into lines: at '\n', and when wrapping between words so
// that each line fits `width` at `pixelSize` (a single word wider than
// that stays whole, for the ellipsis to cut).
void breakLines(const Font& font, std::string_view text, float pixelSize, float width, bool wrap,
                std::vector<std::string>& lines) {
  lines.clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t newline = text.find('\n', start);
    const std::string_view paragraph =
        text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    if (!wrap) {
      lines.emplace_back(paragraph);
    } else {
      std::string line;
      std::size_t at = 0;
      // The `<=` lets an empty paragraph run once, and it keeps a trailing space, which comes
      // through as an empty last word. Leading spaces vanish, since the line is still empty when
      // they are joined.
      while (at <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', at);
        if (space == std::string_view::npos) space = paragraph.size();
        const std::string_view word = paragraph.substr(at, space - at);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // The first word of a line is taken unmeasured; otherwise a word wider than the box would
        // never be placed.
        if (!line.empty() && font.measure(candidate, pixelSize).x > width) {
          lines.push_back(std::move(line));
          line = std::string(word);
        } else {
          line = std::move(candidate);
        }
        at = space + 1;
      }
      // Pushed even when empty, so blank lines keep their height: "a\n\nb" gives three lines.
      lines.push_back(std::move(line));
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
}

float widestLine(const Font& font, const std::vector<std::string>& lines, float pixelSize) {
  float widest = 0.0f;
  for (const std::string& line : lines) widest = std::max(widest, font.measure(line, pixelSize).x);
  return widest;
}

bool fits(const Font& font, const std::vector<std::string>& lines, float pixelSize, float width,
          float height) {
  return widestLine(font, lines, pixelSize) <= width && blockHeight(font, pixelSize, lines.size()) <= height;
}

// Cuts `line` and ends it with "..." so that it fits `width`; with no room
// even for the dots the line is left empty.
void ellipsise(const Font& font, std::string& line, float pixelSize, float width, bool always) {
  // `always` forces the dots onto a line that fits by itself, for when the text goes on in lines
  // that were dropped.
  if (!always && font.measure(line, pixelSize).x <= width) return;
  std::size_t end = line.size();
  while (true) {
    while (end > 0 && line[end - 1] == ' ') --end;
    std::string candidate = line.substr(0, end) + std::string(kEllipsis);
    if (font.measure(candidate, pixelSize).x <= width) {
      line = std::move(candidate);
      return;
    }
    // The dots alone have just been tried and are too wide, so there is nothing left to cut.
    if (end == 0) break;
    end = previousCodepointStart(line, end);
  }
  line.clear();
}

}  // namespace

void fitText(const Font& font, std::string_view utf8, float pixelSize, float boxWidth, float boxHeight,
             const TextFitOptions& options, FittedText& out) {
  out.lines.clear();
  out.shrunk = false;
  out.ellipsised = false;
  out.pixelSize = pixelSize;
  // Written as negated comparisons so that NaN is refused along with zero and negative sizes; the
  // result then has no lines.
  if (utf8.empty() || !(pixelSize > 0.0f) || !(boxWidth > 0.0f) || !(boxHeight > 0.0f)) return;

  float size = pixelSize;
  breakLines(font, utf8, size, boxWidth, options.wrap, out.lines);
  if (options.overflow == TextOverflow::Shrink && !fits(font, out.lines, size, boxWidth, boxHeight)) {
    // A minimum above the requested size must not enlarge the text.
    const float floor = std::min(options.minPixelSize, pixelSize);
    if (!options.wrap) {
      // Unwrapped text scales linearly with its size: solve for the size.
      const float widest = widestLine(font, out.lines, size);
      const float tall = blockHeight(font, size, out.lines.size());
      const float ratio =
          std::min(widest > 0.0f ? boxWidth / widest : 1.0f, tall > 0.0f ? boxHeight / tall : 1.0f);
      size = std::max(floor, size * ratio * 0.999f);
    } else {
      // Wrapping changes with the size: search between the floor and the size.
      float low = floor, high = size;
      // Ten halvings narrow the range to 1/1024 of its width: 16 to 32 ends within 1/64 of a
      // pixel. The floor itself is not tested, so `low` may still overflow.
      for (int step = 0; step < 10; ++step) {
        const float mid = 0.5f * (low + high);
        breakLines(font, utf8, mid, boxWidth, true, out.lines);
        if (fits(font, out.lines, mid, boxWidth, boxHeight))
          low = mid;
        else
          high = mid;
      }
      size = low;
      // The lines still hold the breaks of the last size tried, which need not be `low`.
      breakLines(font, utf8, size, boxWidth, true, out.lines);
    }
    out.shrunk = true;
  }
  // The height is a hard limit: even one line that does not fit goes
  // smaller than the floor rather than out of the box.
  const float oneLine = blockHeight(font, size, 1);
  if (oneLine > boxHeight) {
    size *= boxHeight / oneLine * 0.999f;
    out.shrunk = true;
    // Unwrapped lines break only at '\n', so a new size leaves them as they are.
    if (options.wrap) breakLines(font, utf8, size, boxWidth, true, out.lines);
  }
  out.pixelSize = size;

  // One line is kept whatever its height, as the step above has already made a single line fit.
  std::size_t keep = out.lines.size();
  while (keep > 1 && blockHeight(font, size, keep) > boxHeight) --keep;
  const bool cutLines = keep < out.lines.size();
  out.lines.resize(keep);
  for (std::size_t i = 0; i < out.lines.size(); ++i) {
    const bool last = i + 1 == out.lines.size();
    const std::string before = out.lines[i];
    ellipsise(font, out.lines[i], size, boxWidth, last && cutLines);
    out.ellipsised = out.ellipsised || out.lines[i] != before;
  }
}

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
    // Kerning belongs to a pair, so it moves the pen before this glyph is placed; the first glyph
    // has no partner.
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
    // Glyphs without an area, such as spaces, add no quad but still move the pen.
    penX += g.advance * scale;
    previous = cp;
  }
}

void layoutLines(const Font& font, const std::vector<std::string>& lines, float pixelSize, const UiRect& box,
                 TextAlign align, std::vector<GlyphQuad>& out) {
  if (lines.empty() || pixelSize <= 0.0f) return;
  const float height = lineHeight(font, pixelSize);
  const float advance = lineAdvance(font, pixelSize);
  const float top = box.y + (box.height - blockHeight(font, pixelSize, lines.size())) * 0.5f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const UiRect lineBox{box.x, top + static_cast<float>(i) * advance, box.width, height};
    layoutText(font, lines[i], pixelSize, lineBox, align, out);
  }
}

}  // namespace engine
