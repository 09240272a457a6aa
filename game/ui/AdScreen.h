// The local ad layer's screens, drawn over every other: the full-screen
// test ad (marked as a test, a countdown, a close control that touch, the
// mouse, Enter or Escape and the pad's A or B work), the consent dialog,
// and the banner strip along the bottom. The layouts are assets/ui/ad.json,
// consent.json and banner.json; UIManager counts the ad and the dialog as
// the screen in front while they are up, so nothing behind takes input.
#pragma once

#include "engine/scene/Component.h"
#include "game/services/AdPresenter.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Label;
class RectLayout;
}  // namespace engine

namespace game {

class UIManager;

class AdScreen : public engine::Component, public AdPresenter {
 public:
  UIManager* ui = nullptr;
  engine::CanvasGroup* adUI = nullptr;
  engine::Label* adTitle = nullptr;
  engine::Label* adCountdown = nullptr;
  engine::Label* adClickNote = nullptr;  // what a click on the test ad did
  engine::GameObject* adClose = nullptr;
  engine::CanvasGroup* consentUI = nullptr;
  engine::GameObject* consentFirst = nullptr;
  engine::CanvasGroup* bannerUI = nullptr;
  engine::RectLayout* bannerRect = nullptr;
  engine::Label* bannerText = nullptr;

  void presentAd(TestAdRequest ad) override;
  void presentConsent(std::function<void(bool granted)> answered) override;
  void showBanner(int heightPixels, const std::string& text, std::function<void()> clicked) override;
  bool fullScreenUp() const override;
  // The banner's height in pixels while it is up, else 0: the play screen's
  // HUD keeps clear of it as of a phone's home bar.
  int bannerPixels() const { return bannerPixels_; }

  // The ad's close control, a back press on it.
  void closeAd();
  // The ad's body (anything but its close control), and the banner strip:
  // a click, which the layer hears; the ad stays up.
  void clickAd();
  void clickBanner();
  // The dialog's two answers.
  void answerConsent(bool granted);

 protected:
  void update(float deltaTime) override;

 private:
  void showCountdown();

  TestAdRequest ad_;
  bool adUp_ = false;
  float left_ = 0.0f;  // seconds of the countdown still to run
  int bannerPixels_ = 0;
  std::function<void()> bannerClicked_;
  std::string clickNote_;  // the note's text as authored
  std::function<void(bool)> answered_;
};

}  // namespace game
