/*
 * Starts preparing the next scene on waking, then each update eases the drawn fraction towards the
 * reported progress and lets show() place the bar, light, glow and text. The light and glow run on
 * their own clock, so they move even while progress stands still.
 */
#include "game/ui/SplashScreen.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {
namespace {

constexpr float kEaseRate = 8.0f;      // per second, towards the real progress
constexpr float kSweepSeconds = 1.6f;  // one pass of the light along the bar
constexpr float kPulseSeconds = 2.4f;  // one breath of the title's glow
constexpr float kGlowSpread = 0.35f;   // the glow's alpha varies this much either way

}  // namespace

void SplashScreen::awake() {
  // Read before the first show(), which overwrites this alpha on every call.
  if (glow) glowAlpha_ = glow->color.w;
  engine::Services& services = scene().services();
  if (services.prepareScene) services.prepareScene(sceneToPrepare);
  show(0.0f);
}

void SplashScreen::update(float deltaTime) {
  if (completeLook && ++updates_ >= 2) {
    // Moved out and cleared first, so it runs once.
    const std::function<void()> complete = std::move(completeLook);
    completeLook = nullptr;
    complete();
  }
  clock_ += deltaTime;
  const float target = scene().services().preparedFraction;
  // A 0.05 s frame closes 0.4 of the gap; the clamp stops long frames overshooting.
  shown_ += (target - shown_) * std::clamp(kEaseRate * deltaTime, 0.0f, 1.0f);
  // Easing alone only nears 1; the last 0.005 is jumped.
  if (target >= 1.0f && 1.0f - shown_ < 0.005f) shown_ = 1.0f;
  show(shown_);
}

void SplashScreen::show(float fraction) {
  const float width = track ? track->size().x : 0.0f;
  if (fill) fill->setWidth(width * fraction);
  if (sweep) {
    const float phase = std::fmod(clock_, kSweepSeconds) / kSweepSeconds;
    sweep->setAnchoredPosition({width * phase, 0.0f});
  }
  if (glow) {
    const float breath = std::sin(clock_ * 6.2831853f / kPulseSeconds);
    glow->color.w = glowAlpha_ * (1.0f + kGlowSpread * breath);
  }
  const int percent = static_cast<int>(std::floor(fraction * 100.0f + 0.5f));
  if (status && percent != shownPercent_) {
    shownPercent_ = percent;
    status->text = percent >= 100 ? "READY" : "LOADING " + std::to_string(percent) + "%";
  }
}

}  // namespace game
