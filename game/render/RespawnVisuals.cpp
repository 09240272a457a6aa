/*
 * Plays a short flash each time the respawn effect's play count changes. The update restarts the
 * clock, then drives ribbons, light and pool from one progress value running from 0 to 1, and
 * shuts them off once when time runs out. The builder makes all the pieces dark and idle under the
 * effect's object and hands their pointers to the component, which skips a missing one.
 */
#include "game/render/RespawnVisuals.h"

#include "engine/effects/Light.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/effects/TrailEffect.h"
#include "engine/render/Primitives.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/render/Palette.h"
#include "game/render/VisualParts.h"

#include <glm/trigonometric.hpp>

#include <cmath>

namespace game {
namespace {

constexpr float kTurns = 1.25f;
constexpr float kStartRadius = 3.2f;  // wider than the car, so the ribbons ring it
constexpr float kEndRadius = 1.0f;
constexpr float kTopHeight = 2.8f;

}  // namespace

void RespawnFlash::update(float deltaTime) {
  // Comparing counts, not a playing state, lets a respawn during a flash start it afresh.
  if (effect && effect->playCount() != seenPlays_) {
    seenPlays_ = effect->playCount();
    begin();
  }
  if (!playing()) return;
  elapsed_ += deltaTime;
  // Asked again because the clock has just moved: the frame that passes the end lands in end()
  // once, and later frames return above.
  if (playing())
    show(elapsed_ / seconds);
  else
    end();
}

void RespawnFlash::begin() {
  elapsed_ = 0.0f;
  // Moves the ribbons to the bottom before they are cleared and emit; the other way round, a
  // streak could join the old top to the new start.
  show(0.0f);
  // Each ribbon starts from its new place: the last flash's tail is dropped.
  for (engine::TrailEffect* ribbon : ribbons) {
    if (!ribbon) continue;
    ribbon->clear();
    ribbon->emitting = true;
  }
  if (flash) flash->setActive(true);
}

void RespawnFlash::show(float progress) {
  // Halfway through, rise is already 0.75: radius 1.55 and height 2.25.
  const float rise = progress * (2.0f - progress);  // quick at first, settling at the top
  for (std::size_t i = 0; i < ribbons.size(); ++i) {
    if (!ribbons[i]) continue;
    // The ribbons stay 120 degrees apart while each turns 450 degrees in all.
    const float angle = glm::radians(120.0f * static_cast<float>(i)) + progress * kTurns * 2.0f * 3.14159265f;
    const float radius = kStartRadius + (kEndRadius - kStartRadius) * rise;
    ribbons[i]->transform().localPosition = {std::cos(angle) * radius, 0.15f + kTopHeight * rise,
                                             std::sin(angle) * radius};
  }
  // Squared, so halfway through only a quarter is left: light 0.75 of 3, pool 0.225 of 0.9.
  const float fade = (1.0f - progress) * (1.0f - progress);
  if (light) light->intensity = lightIntensity * fade;
  if (pool) pool->material.opacity = poolOpacity * fade;
}

void RespawnFlash::end() {
  // Only emission stops; the tails are not cleared here.
  for (engine::TrailEffect* ribbon : ribbons)
    if (ribbon) ribbon->emitting = false;
  if (flash) flash->setActive(false);
}

void addRespawnVisuals(engine::Scene& scene, engine::ParticleEffect& effect) {
  engine::GameObject& holder = effect.gameObject();
  auto& flash = holder.addComponent<RespawnFlash>();
  flash.effect = &effect;
  const glm::vec3 colors[3] = {palette::kCyan, palette::kMagenta, palette::kViolet};
  for (std::size_t i = 0; i < flash.ribbons.size(); ++i) {
    // Parented to the holder, not to the flash object, so switching that off leaves the ribbons'
    // tails alone.
    engine::GameObject& emitter = scene.createObject("Respawn Ribbon " + std::to_string(i + 1), &holder);
    auto& ribbon = emitter.addComponent<engine::TrailEffect>();
    ribbon.emitting = false;
    ribbon.color = {colors[i] * 1.4f, 1.0f};
    ribbon.width = 0.3f;
    ribbon.lifetime = 0.45f;
    ribbon.minVertexDistance = 0.15f;
    flash.ribbons[i] = &ribbon;
  }

  engine::GameObject& glow = scene.createObject("Respawn Flash", &holder);
  glow.setActive(false);
  flash.flash = &glow;
  auto& light = glow.addComponent<engine::Light>();
  light.kind = engine::LightKind::Point;
  light.color = palette::opaque(palette::kCyan);
  light.range = 12.0f;
  light.intensity = 0.0f;
  flash.light = &light;
  engine::Material m;
  m.shader = "pool";
  m.emission = palette::kCyan;
  m.opacity = 0.0f;
  m.blend = engine::BlendMode::Additive;
  // The spawn point stands a little above the road.
  engine::MeshRenderer& pool =
      visuals::addMeshObject(scene, &glow, "Respawn Pool", visuals::share(engine::makePlane(1.0f, 1.0f)),
                             std::move(m), {0.0f, -0.27f, 0.0f});
  pool.gameObject().transform().localScale = glm::vec3(9.0f);
  flash.pool = &pool;
}

}  // namespace game
