/*
 * Shows the test ad, the consent dialog and the banner, and reports what the player did through
 * callbacks handed in with each request. The ad and the dialog each hold one request at a time; a
 * further one is answered with false at once. Each frame runs the ad's countdown down, and the
 * time left at closing decides whether the ad counts as watched. The banner keeps its own state
 * and can be up alongside either.
 */
#include "game/ui/AdScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace game {
namespace {

// Layout units are pixels of a screen whose short side is 1080.
constexpr float kUnitsShortSide = 1080.0f;

std::string upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
  // can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

void AdScreen::presentAd(TestAdRequest ad) {
  // One at a time, as a phone shows them: a second request while one is up
  // is closed at once, unwatched.
  if (adUp_ || !adUI || !ui) {
    if (ad.closed) ad.closed(false);
    return;
  }
  ad_ = std::move(ad);
  adUp_ = true;
  left_ = ad_.countdown;
  if (adTitle) adTitle->text = upper(ad_.format) + " AD";
  if (adClickNote) {
    // The authored text is saved once, before a click can overwrite it, so each new ad starts with
    // the original note.
    if (clickNote_.empty()) clickNote_ = adClickNote->text;
    adClickNote->text = clickNote_;
  }
  showCountdown();
  ui->showOverlay(adUI, adClose);
}

void AdScreen::closeAd() {
  if (!adUp_) return;
  adUp_ = false;
  ui->hideOverlay(adUI);
  // The callback is moved out and the state cleared before it runs, so it can present another ad
  // straight away.
  const auto closed = std::move(ad_.closed);
  ad_ = {};
  if (closed) closed(left_ <= 0.0f);
}

void AdScreen::clickAd() {
  if (!adUp_) return;
  // A phone's ad would open its advertiser's page now; ours says so.
  if (adClickNote) adClickNote->text = "Clicked: a real ad would open its page now";
  if (ad_.clicked) ad_.clicked();
}

void AdScreen::clickBanner() {
  if (bannerPixels_ > 0 && bannerClicked_) bannerClicked_();
}

void AdScreen::presentConsent(std::function<void(bool granted)> answered) {
  if (answered_ || !consentUI || !ui) {
    // A form is up already (or there is none): this one is refused.
    if (answered) answered(false);
    return;
  }
  answered_ = std::move(answered);
  ui->showOverlay(consentUI, consentFirst);
}

void AdScreen::answerConsent(bool granted) {
  if (!answered_) return;
  ui->hideOverlay(consentUI);
  // Taken out before the call so the callback may ask for consent again. A moved-from function is
  // not guaranteed to be empty, and emptiness here means no dialog is up, hence the explicit null.
  const auto answered = std::move(answered_);
  answered_ = nullptr;
  answered(granted);
}

void AdScreen::showBanner(int heightPixels, const std::string& text, std::function<void()> clicked) {
  if (!bannerUI) return;
  const bool show = heightPixels > 0;
  bannerClicked_ = show ? std::move(clicked) : nullptr;
  if (show && bannerRect) {
    const engine::Screen& screen = scene().services().screen;
    // At least 1, so a screen with no size yet cannot cause a division by zero.
    const float shortSide = static_cast<float>(std::max(1, std::min(screen.width, screen.height)));
    // Pixels to layout units: 120 pixels on a screen with a short side of 1440 give 120 * 1080 /
    // 1440 = 90 units.
    bannerRect->setHeight(static_cast<float>(heightPixels) * kUnitsShortSide / shortSide);
  }
  bannerPixels_ = show ? heightPixels : 0;
  if (bannerText) bannerText->text = text;
  bannerUI->alpha = show ? 1.0f : 0.0f;
  bannerUI->gameObject().setActive(show);
}

bool AdScreen::fullScreenUp() const {
  return adUp_ || static_cast<bool>(answered_);
}

void AdScreen::showCountdown() {
  if (!adCountdown) return;
  const bool rewarded = ad_.format == "rewarded";
  if (left_ <= 0.0f) {
    adCountdown->text = rewarded ? "Reward earned: close the ad to skip the level" : "Done: close the ad";
    return;
  }
  // Rounded up, so 4.2 shows 5 and the last second shows 1 rather than 0.
  const std::string seconds = std::to_string(static_cast<int>(std::ceil(left_)));
  adCountdown->text = rewarded ? "Reward in " + seconds + " s" : "Ends in " + seconds + " s";
}

void AdScreen::update(float deltaTime) {
  // The last step may take the time slightly below zero, so finished is tested as <= 0 throughout.
  if (!adUp_ || left_ <= 0.0f) return;
  left_ -= deltaTime;
  showCountdown();
}

}  // namespace game
