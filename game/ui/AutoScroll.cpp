/*
 * Turns elapsed time into a looping phase and hands the scroll view its mirror as position.
 */
#include "game/ui/AutoScroll.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ScrollView.h"

namespace game {

void AutoScroll::start() {
  if (!scrollRect) scrollRect = gameObject().getComponent<engine::ScrollView>();
}

void AutoScroll::update(float deltaTime) {
  float p = currentScrollPos + scrollSpeed * deltaTime;
  if (p > 2.0f) p = 0.0f;
  currentScrollPos = p;
  // Phase 1.5 gives -0.5, past the bottom.
  if (scrollRect) scrollRect->setVerticalNormalizedPosition(1.0f - p);
}

}  // namespace game
