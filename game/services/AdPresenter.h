// What the local ad layer shows with the game's own UI: the test ad, the
// consent dialog and the banner strip. The screens implement it
// (game/ui/AdScreen.h); the layer calls it on the main thread only.
#pragma once

#include <functional>
#include <string>

namespace game {

struct TestAdRequest {
  std::string format;      // "interstitial", "app open", "rewarded"
  float countdown = 5.0f;  // seconds before the ad counts as watched
  // Once the player closed it; `watched` when the countdown had run out.
  std::function<void(bool watched)> closed;
  // Each time the player taps, clicks or presses Enter on the ad itself
  // rather than on its close control: a click, as on a phone's ad.
  std::function<void()> clicked;
};

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  virtual void presentAd(TestAdRequest ad) = 0;
  // `granted` is the player's answer to personalised ads.
  virtual void presentConsent(std::function<void(bool granted)> answered) = 0;
  // A strip of `heightPixels` along the bottom of the screen; 0 hides it.
  // `clicked` each time the player taps or clicks the strip.
  virtual void showBanner(int heightPixels, const std::string& text, std::function<void()> clicked = {}) = 0;
  // A test ad or the consent dialog is up.
  virtual bool fullScreenUp() const = 0;
};

}  // namespace game
