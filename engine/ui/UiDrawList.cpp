#include "engine/ui/UiDrawList.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiImage.h"

#include <algorithm>

namespace engine {
namespace {

// The tint of a control's own image follows its state as it is now, not
// as its last update left it: a control switched off (or a screen opened
// over it) by a start hook or a later update draws in its new look in the
// same frame, not one frame late.
glm::vec4 tintOf(const UiNode& node, const UiImage& image) {
  const Selectable* control = node.control;
  if (control && control->tint && control->tintTarget() == &image) return control->currentColor();
  return image.stateTint;
}

void addImage(const UiNode& node, UiDrawList& out) {
  const UiImage& image = *node.image;
  UiQuad quad;
  quad.rect = node.rect;
  quad.clip = intersect(node.clip, node.rect);
  if (quad.clip.empty()) return;
  const glm::vec4 tint = tintOf(node, image);
  quad.color = image.color * tint;
  quad.color.w *= node.alpha;
  quad.cornerRadius = image.cornerRadius * node.pixelsPerUnit;
  quad.borderWidth = image.borderWidth * node.pixelsPerUnit;
  quad.borderColor = image.borderColor;
  quad.borderColor.w *= node.alpha * tint.w;
  if (quad.color.w > 0.0f || (quad.borderWidth > 0.0f && quad.borderColor.w > 0.0f))
    out.quads.push_back(quad);
}

void addLabel(const UiNode& node, UiDrawList& out) {
  const Label& label = *node.label;
  if (!label.font || label.text.empty() || label.color.w * node.alpha <= 0.0f) return;
  // Glyphs stay inside the label's own rect as well as the masks.
  const UiRect clip = intersect(node.clip, node.rect);
  if (clip.empty()) return;
  const float ppu = node.pixelsPerUnit;
  TextFitOptions options;
  options.overflow = label.overflow;
  options.minPixelSize = label.minFontSize * ppu;
  options.wrap = label.wrap;
  FittedText& fitted = out.textScratch.fitted;
  fitText(*label.font, label.text, label.fontSize * ppu, node.rect.width, node.rect.height, options, fitted);
  out.glyphScratch.clear();
  layoutLines(*label.font, fitted.lines, fitted.pixelSize, node.rect, label.align, out.glyphScratch);
  glm::vec4 color = label.color;
  color.w *= node.alpha;
  for (const GlyphQuad& glyph : out.glyphScratch) {
    UiQuad quad;
    quad.rect = glyph.rect;
    quad.clip = intersect(clip, glyph.rect);
    if (quad.clip.empty()) continue;
    quad.color = color;
    quad.font = label.font.get();
    quad.uvMin = glyph.uvMin;
    quad.uvMax = glyph.uvMax;
    out.quads.push_back(quad);
  }
}

// A control the keys or a pad would act on now: shown with focus, on a
// screen that takes input, and somewhere navigation goes.
bool marksFocus(const UiNode& node) {
  const Selectable* control = node.control;
  return control && control->showsFocus() && node.interactable && control->isInteractable() &&
         control->navigation.mode != Navigation::Mode::None;
}

void addFocusRing(const UiNode& node, UiDrawList& out) {
  const Selectable& control = *node.control;
  const FocusRing& ring = control.focusRing;
  const float ppu = node.pixelsPerUnit;
  const float pad = ring.padding * ppu;
  UiQuad quad;
  quad.rect = {node.rect.x - pad, node.rect.y - pad, node.rect.width + 2.0f * pad,
               node.rect.height + 2.0f * pad};
  quad.clip = intersect(node.clip, quad.rect);
  if (quad.clip.empty() || quad.rect.empty()) return;
  const UiImage* image = control.tintTarget();
  const float radius = image ? image->cornerRadius : 0.0f;
  quad.color = glm::vec4(0.0f);
  quad.cornerRadius = std::max(0.0f, radius + ring.padding) * ppu;
  quad.borderWidth = ring.width * ppu;
  quad.borderColor = ring.color;
  quad.borderColor.w *= node.alpha;
  if (quad.borderColor.w <= 0.0f || quad.borderWidth <= 0.0f) return;
  out.focused = node.object;
  out.focusQuad = out.quads.size();
  out.quads.push_back(quad);
}

}  // namespace

void gatherUiDrawList(const Scene& scene, int screenWidth, int screenHeight, UiDrawList& out) {
  out.quads.clear();
  out.focused = nullptr;
  out.focusQuad = static_cast<std::size_t>(-1);
  // The size drawn at, with the safe area the scene lays out in.
  Screen screen = scene.services().screen;
  screen.width = screenWidth;
  screen.height = screenHeight;
  collectUiNodes(scene, screen, out.nodes, true);
  // The ring waits until the focused control's children are drawn, so it
  // lies over its own fill and label but under whatever comes after it.
  const UiNode* ringFor = nullptr;
  for (const UiNode& node : out.nodes) {
    if (ringFor && node.depth <= ringFor->depth) {
      addFocusRing(*ringFor, out);
      ringFor = nullptr;
    }
    if (node.image && (!node.mask || node.showMaskGraphic)) addImage(node, out);
    if (node.label) addLabel(node, out);
    if (!ringFor && !out.focused && marksFocus(node)) ringFor = &node;
  }
  if (ringFor) addFocusRing(*ringFor, out);
}

void batchUiQuads(const std::vector<UiQuad>& quads, std::vector<UiBatch>& out) {
  out.clear();
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const Font* font = quads[i].font;
    if (out.empty() || (font && out.back().font && font != out.back().font)) out.push_back({i, 0, nullptr});
    UiBatch& batch = out.back();
    if (font) batch.font = font;
    ++batch.quadCount;
  }
}

}  // namespace engine
