#include "engine/ui/UiTree.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiImage.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Layout units of the current space to screen pixels: screen = offset + scale * p.
struct Mapping {
  glm::vec2 offset{0.0f};
  glm::vec2 scale{1.0f};

  glm::vec2 apply(glm::vec2 p) const { return offset + scale * p; }
  // Then scale by `s` about `pivot` (a point of the current space).
  Mapping scaledAbout(glm::vec2 pivot, glm::vec2 s) const {
    return {offset + scale * pivot - scale * s * pivot, scale * s};
  }
};

// Where the walk stands: the rect children lay out in, and how it maps.
struct Frame {
  UiRect local;  // layout units of the current space
  Mapping mapping;
};

Frame rootFrame(const Screen& screen) {
  const CanvasMetrics m = canvasMetrics(kUiReferenceSize, CanvasScaleMode::MatchShortSide, screen);
  return {{0.0f, 0.0f, m.size.x, m.size.y}, {{0.0f, 0.0f}, {m.scale, m.scale}}};
}

UiRect toScreen(const UiRect& local, const Mapping& mapping) {
  const glm::vec2 a = mapping.apply({local.x, local.y});
  const glm::vec2 b = mapping.apply({local.right(), local.bottom()});
  return normalized({a.x, a.y, b.x - a.x, b.y - a.y});
}

// The screen less its safe-area insets, in the layout units of `mapping`.
UiRect safeRect(const Screen& screen, const Mapping& mapping) {
  const ScreenInsets& in = screen.safeArea;
  const float width = static_cast<float>(std::max(1, screen.width));
  const float height = static_cast<float>(std::max(1, screen.height));
  // Insets that leave nothing (or arrive negative) are clamped to the screen.
  const float left = std::clamp(in.left, 0.0f, width), top = std::clamp(in.top, 0.0f, height);
  const float right = std::max(left, width - std::max(0.0f, in.right));
  const float bottom = std::max(top, height - std::max(0.0f, in.bottom));
  const glm::vec2 scale = glm::max(glm::abs(mapping.scale), glm::vec2(1e-6f));
  const glm::vec2 a = (glm::vec2(left, top) - mapping.offset) / scale;
  const glm::vec2 b = (glm::vec2(right, bottom) - mapping.offset) / scale;
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The object's own frame from its parent's: a canvas starts a new space,
// a RectLayout places and scales its rect, a SafeArea takes the screen's
// safe part, anything else takes the parent's rect. The component scan is the walk's only per-object cost.
Frame objectFrame(const GameObject& object, const Frame& parent, const Screen& screen) {
  Frame frame = parent;
  for (const auto& component : object.components()) {
    const Component* c = component.get();
    if (!c->enabled()) continue;
    if (const auto* canvas = dynamic_cast<const Canvas*>(c)) {
      const CanvasMetrics m = canvasMetrics(canvas->referenceSize, canvas->scaleMode, screen);
      frame.local = {0.0f, 0.0f, m.size.x, m.size.y};
      frame.mapping = {{0.0f, 0.0f}, {m.scale, m.scale}};
    } else if (const auto* layout = dynamic_cast<const RectLayout*>(c)) {
      if (object.getComponent<SafeArea>()) continue;
      const RectLayoutValues v = layout->values(screen.portrait());
      frame.local = computeRect(v, frame.local, 1.0f);
      if (v.scale != glm::vec2(1.0f)) {
        const glm::vec2 pivot{frame.local.x + v.pivot.x * frame.local.width,
                              frame.local.y + v.pivot.y * frame.local.height};
        frame.mapping = frame.mapping.scaledAbout(pivot, v.scale);
      }
    } else if (dynamic_cast<const SafeArea*>(c)) {
      frame.local = safeRect(screen, frame.mapping);
    }
  }
  return frame;
}

struct Walk {
  const Screen& screen;
  std::vector<UiNode>& out;
  bool skipInvisible;

  void visit(const GameObject& object, const Frame& parent, const UiNode& above) {
    if (!object.activeSelf()) return;
    const Frame frame = objectFrame(object, parent, screen);
    UiNode node;
    node.object = &object;
    node.depth = above.depth + 1;
    node.alpha = above.alpha;
    node.interactable = above.interactable;
    node.blocksRaycasts = above.blocksRaycasts;
    node.clip = above.clip;
    for (const auto& component : object.components()) {
      const Component* c = component.get();
      if (!c->enabled()) continue;
      if (const auto* group = dynamic_cast<const CanvasGroup*>(c)) {
        node.alpha *= group->alpha;
        node.interactable = node.interactable && group->interactable;
        node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
      } else if (const auto* image = dynamic_cast<const UiImage*>(c)) {
        node.image = image;
      } else if (const auto* label = dynamic_cast<const Label*>(c)) {
        node.label = label;
      } else if (const auto* mask = dynamic_cast<const Mask*>(c)) {
        node.mask = true;
        node.showMaskGraphic = mask->showGraphic;
      } else if (const auto* control = dynamic_cast<const Selectable*>(c)) {
        node.control = control;
      }
    }
    // A faded-out screen costs nothing below it.
    if (skipInvisible && node.alpha <= 0.0f) return;
    node.rect = toScreen(frame.local, frame.mapping);
    node.scaleSign = {frame.mapping.scale.x < 0.0f ? -1.0f : 1.0f,
                      frame.mapping.scale.y < 0.0f ? -1.0f : 1.0f};
    node.pixelsPerUnit = std::min(std::fabs(frame.mapping.scale.x), std::fabs(frame.mapping.scale.y));
    out.push_back(node);
    UiNode forChildren = node;
    if (node.mask) forChildren.clip = intersect(node.clip, node.rect);
    for (const Transform* child : object.transform().children())
      visit(child->gameObject(), frame, forChildren);
  }
};

// The frame of `object` reached by walking down from its root.
Frame frameOf(const GameObject& object, const Screen& screen) {
  std::vector<const GameObject*> chain;
  for (const GameObject* at = &object; at; at = at->parent()) chain.push_back(at);
  Frame frame = rootFrame(screen);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = objectFrame(**it, frame, screen);
  return frame;
}

}  // namespace

void collectUiNodes(const Scene& scene, const Screen& screen, std::vector<UiNode>& out, bool skipInvisible) {
  out.clear();
  const Frame root = rootFrame(screen);
  UiNode top;
  top.depth = static_cast<std::size_t>(-1);  // roots come out at depth 0
  top.clip = {0.0f, 0.0f, static_cast<float>(std::max(1, screen.width)),
              static_cast<float>(std::max(1, screen.height))};
  Walk walk{screen, out, skipInvisible};
  for (const GameObject* object : scene.roots()) walk.visit(*object, root, top);
}

UiRect uiLayoutRect(const GameObject& object, const Screen& screen) {
  return frameOf(object, screen).local;
}

UiRect uiScreenRect(const GameObject& object, const Screen& screen) {
  const Frame frame = frameOf(object, screen);
  return toScreen(frame.local, frame.mapping);
}

}  // namespace engine
