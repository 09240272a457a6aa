// The level manager's transitions: the scene start (menu or direct play),
// the end transition into the between-levels view, the start transition
// into a level, the skip transition, and the per-group level look.
//
// The view is always in one of three states: menu, playing or between
// levels. An end transition started while another transition runs (the menu
// opened during a level's start) stops that one and takes over, so the view
// ends between levels.
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/effects/Light.h"
#include "engine/effects/RadialMask.h"
#include "engine/effects/Terrain.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/level/DataCube.h"
#include "game/level/DisolverCurve.h"
#include "game/level/Level.h"
#include "game/level/MapManager.h"
#include "game/level/SpaceCamera.h"
#include "game/services/GAEvents.h"
#include "game/vehicle/Car.h"
#include "game/world/FlowView.h"

#include <algorithm>

namespace game {
namespace {

constexpr float kMuffledHz = FlowView::kMuffledHz;
constexpr float kOpenHz = FlowView::kOpenHz;

void setActive(engine::GameObject* object, bool active) {
  if (object) object->setActive(active);
}

void setStargateScale(engine::Transform* stargate, float scale) {
  if (stargate) stargate->localScale = glm::vec3(scale);
}

SpaceCamera* spaceViewOf(engine::GameObject* spaceCam) {
  return spaceCam && spaceCam->activeSelf() ? spaceCam->getComponent<SpaceCamera>() : nullptr;
}

}  // namespace

void MapManager::start() {
  if (!startMenu) {
    // Direct play: the scene already shows the current level; only the car
    // needs to stand on its spawn point.
    scene().shaderGlobals().setFloat("_SkyboxFade", 1.0f);
    if (levelIndex >= 0 && levelIndex < static_cast<int>(levels.size()))
      Car::setNextLevelPos(spawnPointOf(levelIndex));
    return;
  }
  setActive(menuCam, true);
  if (sun) sun->intensity = 0.0f;
  scene().shaderGlobals().setFloat("_SkyboxFade", 0.0f);
  if (terrainDisolver) terrainDisolver->setRadius(0.0f);
  FlowView::calls().setMusicFilter(kMuffledHz);
  if (carDisolver) carDisolver->followTarget = true;
  Car::startMenu();
  if (stargate) {
    stargate->gameObject().setActive(true);
    setStargateScale(stargate, 1.0f);
  }
  FlowView::calls().openMenuNoAnim();
  levelIndex = 0;
}

void MapManager::trace(const std::string& kind, const std::string& event) const {
  if (auto* t = scene().services().trace)
    t->write(kind, {{"event", event}, {"level", levelIndex + 1}, {"hard", hardmode}});
}

// The transitions are the game's heaviest frames: the renderer hears of
// them as they start.
void MapManager::setAnimating(bool on) {
  animating = on;
  scene().services().heavyFrames = on;
}

void MapManager::startTransition(engine::Routine routine, bool isSkip) {
  if (transition_) stopRoutine(transition_);
  // A skip cut short (the menu, or the car reaching the portal meanwhile)
  // never reaches its nextLevel: the next reward is a new skip, and the next
  // level is no longer the one the reward paid for.
  if (skipTransition_ && transition_ == skipTransition_) skipped = false;
  transition_ = startRoutine(std::move(routine));
  skipTransition_ = isSkip ? transition_ : 0;
}

engine::Routine MapManager::stage(std::function<void(float t, float c)> apply) {
  const float duration = animDuration;
  float elapsed = 0.0f;
  float t = 0.0f;
  do {
    t = elapsed / duration;
    apply(t, std::clamp(t, 0.0f, 1.0f));
    elapsed += scene().time().deltaTime;
    co_await engine::nextFrame();
  } while (t < 1.0f);
}

// Sky, sun, terrain mask and music fade together; `fadingIn` runs them from
// hidden to shown.
void MapManager::applyFade(float t, float c, bool fadingIn) {
  const float shown = fadingIn ? t : 1.0f - t;
  scene().shaderGlobals().setFloat("_SkyboxFade", shown);
  if (sun) sun->intensity = shown;
  if (terrainDisolver) terrainDisolver->setRadius(terrainRadius * (fadingIn ? c : 1.0f - c));
  FlowView::calls().setMusicFilter(fadingIn ? kMuffledHz + 21500.0f * c : kOpenHz - 21500.0f * c);
}

void MapManager::centreTerrainMaskOnCar() {
  if (terrainDisolver && Car::instance)
    terrainDisolver->transform().setPosition(Car::instance->transform().position());
}

engine::Routine MapManager::End_Anim() {
  setAnimating(true);
  previousLevel = levelIndex;
  trace("transition", "end started");
  if (carDisolver) carDisolver->followTarget = true;
  setActive(spaceCam, true);
  // The space camera takes over where the game camera is, so the switch
  // shows no cut, and the level dissolves towards the car.
  if (SpaceCamera* view = spaceViewOf(spaceCam)) view->leave(animDuration);
  centreTerrainMaskOnCar();
  co_await stage([this](float t, float c) { applyFade(t, c, false); });
  if (stargate) stargate->gameObject().setActive(true);
  co_await stage([this](float, float c) { setStargateScale(stargate, c); });
  setAnimating(false);
  trace("transition", "end finished");
}

engine::Routine MapManager::Start_Anim() {
  setLevelColors();
  setAnimating(true);
  trace("transition", "start started");
  FlowView::calls().toGame();
  Car::setNextLevelPos(spawnPointOf(levelIndex));
  // The space view, if it is on, glides back onto the game camera while the
  // gate shrinks; the level then builds itself around the car.
  if (SpaceCamera* view = spaceViewOf(spaceCam)) view->arrive(animDuration);
  centreTerrainMaskOnCar();
  // From the menu the car is hidden (its mask closed, or smaller than the
  // car): it dissolves in with the level instead of popping up when the run
  // starts. Between levels it stays shown.
  const bool carHidden = carDisolver && carDisolver->disolver && carDisolver->disolver->radius() < 1.0f;
  co_await stage([this](float, float c) { setStargateScale(stargate, 1.0f - c); });
  if (stargate) stargate->gameObject().setActive(false);
  setActive(spaceCam, false);
  setActive(menuCam, false);
  co_await stage([this, carHidden](float t, float c) {
    applyFade(t, c, true);
    if (carHidden) carDisolver->reveal(c);
  });
  GAEvents::levelStart(levelIndex, hardmode);
  Car::startLevel();
  setAnimating(false);
  if (carDisolver) carDisolver->followTarget = false;
  trace("transition", "start finished");
}

engine::Routine MapManager::Skip_Anim() {
  const bool last = levelIndex + 1 >= static_cast<int>(levels.size());
  // The car's run ends here as at the portal: it slows to rest while the
  // level dissolves, so it cannot reach the portal and complete the level a
  // second time, nor (after the last level, with nowhere to be placed)
  // respawn behind the end screen. The next level's start runs it again.
  Car::endLevel();
  co_await End_Anim();
  if (!last) {
    nextLevel();
    co_return;
  }
  // The skip ends on the end screen, as a completion would, and the level
  // index stays on the last level.
  skipped = false;
  skipTransition_ = 0;
  Level& level = *levels[levelIndex];
  FlowView::calls().toEndScreen(
      std::to_string(DataCube::numberCollected) + "/" + std::to_string(level.getCubesNumber()),
      level.gameObject().name());
}

void MapManager::ReturnToMenu() {
  if (instance) instance->startTransition(instance->End_Anim());
}

void MapManager::setLevelColors() {
  if (colors.empty()) return;
  auto entry = [this](int index) -> levelColors& {
    return colors[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(colors.size()) - 1))];
  };
  setActive(entry(colorIndex).probe, false);
  colorIndex = levelIndex / 10;
  const levelColors& look = entry(colorIndex);
  if (terrain) terrain->materialTemplate = look.groundMat;
  scene().services().environment.skyboxMaterial = look.SkyMat;
  scene().services().environment.ambientColor = look.ambiantColor;
  setActive(look.probe, true);
}

}  // namespace game
