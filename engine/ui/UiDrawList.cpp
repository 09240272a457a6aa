#include "engine/ui/UiDrawList.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

struct Walk {
  UiDrawList& out;
  float scale;

  void visit(const GameObject& object, const UiRect& parentRect, float parentAlpha) {
    if (!object.activeSelf()) return;
    float alpha = parentAlpha;
    UiRect rect = parentRect;
    const UiImage* image = nullptr;
    const Label* label = nullptr;
    for (const auto& component : object.components()) {
      Component* c = component.get();
      if (!c->enabled()) continue;
      if (const auto* group = dynamic_cast<const CanvasGroup*>(c))
        alpha *= group->alpha;
      else if (const auto* layout = dynamic_cast<const RectLayout*>(c))
        rect = computeRect(layout->layout, parentRect, scale);
      else if (const auto* i = dynamic_cast<const UiImage*>(c))
        image = i;
      else if (const auto* l = dynamic_cast<const Label*>(c))
        label = l;
    }
    // A faded-out screen costs nothing below it.
    if (alpha <= 0.0f) return;
    if (image) addImage(*image, rect, alpha);
    if (label) addLabel(*label, rect, alpha);
    for (const Transform* child : object.transform().children()) visit(child->gameObject(), rect, alpha);
  }

  void addImage(const UiImage& image, const UiRect& rect, float alpha) {
    UiQuad quad;
    quad.rect = rect;
    quad.color = image.color;
    quad.color.w *= alpha;
    quad.cornerRadius = image.cornerRadius * scale;
    quad.borderWidth = image.borderWidth * scale;
    quad.borderColor = image.borderColor;
    quad.borderColor.w *= alpha;
    if (quad.color.w > 0.0f || (quad.borderWidth > 0.0f && quad.borderColor.w > 0.0f))
      out.quads.push_back(quad);
  }

  void addLabel(const Label& label, const UiRect& rect, float alpha) {
    if (!label.font || label.text.empty() || label.color.w * alpha <= 0.0f) return;
    out.glyphScratch.clear();
    layoutText(*label.font, label.text, label.fontSize * scale, rect, label.align, out.glyphScratch);
    glm::vec4 color = label.color;
    color.w *= alpha;
    for (const GlyphQuad& glyph : out.glyphScratch) {
      UiQuad quad;
      quad.rect = glyph.rect;
      quad.color = color;
      quad.font = label.font.get();
      quad.uvMin = glyph.uvMin;
      quad.uvMax = glyph.uvMax;
      out.quads.push_back(quad);
    }
  }
};

}  // namespace

void gatherUiDrawList(const Scene& scene, int screenWidth, int screenHeight, UiDrawList& out) {
  out.quads.clear();
  const UiRect screen{0.0f, 0.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  Walk walk{out, uiScale(static_cast<float>(screenHeight))};
  for (const GameObject* root : scene.roots()) walk.visit(*root, screen, 1.0f);
}

}  // namespace engine
