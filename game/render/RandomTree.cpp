#include "game/render/RandomTree.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void RandomTree::awake() {
  auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
  if (!renderer) {
    engine::Log::error("'" + gameObject().name() + "' has RandomTree but no renderer");
    return;
  }
  // MeshRenderer holds its material by value: it already is this renderer's
  // own copy of the authored one.
  renderer->material.setFloat("_Parallax_Factor", scene().random().value() * kMaxFactor);
}

}  // namespace game
