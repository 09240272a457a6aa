// What the UI draws this frame, without GL: every visible Label and UiImage
// of the scene as quads in screen pixels, in hierarchy order (parents before
// children, siblings in order; on one object the image behind its label).
// A widget shows only while its object is active in the hierarchy; its
// opacity is multiplied by the alpha of every enabled CanvasGroup on its
// object and ancestors. Each quad carries the part of it left visible by
// the masks above it (and, for glyphs, by its label's rect); the renderer
// draws only that part, so clipping costs no extra draw calls. Quads
// clipped away entirely are dropped. The lists are reused frame to frame.
// The control that shows focus (Selectable::showsFocus, on a screen that
// takes input) gets its focus ring drawn after it and its children, inside
// the same masks and faded with its screen.
// Depends on the scene core, the widgets and TextLayout.
#pragma once

#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTree.h"

#include <glm/vec4.hpp>

#include <cstddef>
#include <vector>

namespace engine {

class Font;
class GameObject;
class Scene;

struct UiQuad {
  UiRect rect;            // the whole shape (glyph box, image rect)
  UiRect clip;            // the part of `rect` to draw: inside it, never empty
  glm::vec4 color{1.0f};  // straight alpha, groups folded in
  // A glyph from this font's atlas; null for a (rounded) rectangle.
  const Font* font = nullptr;
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
  float cornerRadius = 0.0f;  // screen pixels
  float borderWidth = 0.0f;   // screen pixels
  glm::vec4 borderColor{0.0f};
};

struct UiDrawList {
  std::vector<UiQuad> quads;
  // The focus ring drawn this frame: its control and its quad (npos: none).
  const GameObject* focused = nullptr;
  std::size_t focusQuad = static_cast<std::size_t>(-1);
  std::vector<GlyphQuad> glyphScratch;
  std::vector<UiNode> nodes;
  TextScratch textScratch;
};

void gatherUiDrawList(const Scene& scene, int screenWidth, int screenHeight, UiDrawList& out);

// A run of quads drawn in one call: rectangles ignore the atlas, so they
// join whichever run is open; a run breaks only where the glyphs' font
// changes. The renderer draws these; benchmarks count them.
struct UiBatch {
  std::size_t firstQuad = 0;
  std::size_t quadCount = 0;
  const Font* font = nullptr;  // the atlas to bind; null for rectangles only
};

void batchUiQuads(const std::vector<UiQuad>& quads, std::vector<UiBatch>& out);

}  // namespace engine
