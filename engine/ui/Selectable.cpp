#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"

namespace engine {

bool Selectable::isInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  for (const GameObject* at = &gameObject(); at; at = at->parent())
    for (const auto& component : at->components())
      if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get()))
        if (group->enabled() && !group->interactable) return false;
  return true;
}

glm::vec4 Selectable::currentColor() const {
  if (!isInteractable()) return colors.disabled;
  if (isPressed()) return colors.pressed;
  if (isHovered() || showsFocus()) return colors.highlighted;
  return colors.normal;
}

const UiImage* Selectable::tintTarget() const {
  return targetGraphic ? targetGraphic : gameObject().getComponent<UiImage>();
}

void Selectable::applyColor() {
  if (!tint) return;
  UiImage* target = targetGraphic ? targetGraphic : gameObject().getComponent<UiImage>();
  if (target) target->stateTint = currentColor();
}

void Selectable::onEnable() {
  applyColor();
}

void Selectable::onDisable() {
  // A control switched off mid-press (its screen closed by the press)
  // comes back unpressed and unhovered.
  pressed_ = 0;
  hovered_ = 0;
  applyColor();
}

// Groups above can change interactable at any time; follow them.
void Selectable::update(float) {
  applyColor();
}

}  // namespace engine
