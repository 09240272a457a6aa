// Our own review layer behind ReviewService. A request answers after
// `delaySeconds` of game time with review information, or with the error
// switched on in the settings; a launch shows the game's review dialog
// (through the `dialog` hook the screens wire: rate, not now, close) and
// ends when the player answers it; with no dialog wired (headless runs) it
// ends after the delay. A launch error ends it at once, without a dialog.
// Main thread only.
#pragma once

#include "game/services/ReviewService.h"

#include <functional>
#include <memory>

namespace engine {
struct Time;
class Trace;
}  // namespace engine

namespace game {

enum class ReviewChoice { Rate, Decline, Close };
const char* reviewChoiceName(ReviewChoice choice);

struct LocalReviewSettings {
  double delaySeconds = 0.5;
  ReviewErrorCode requestError = ReviewErrorCode::NoError;
  ReviewErrorCode launchError = ReviewErrorCode::NoError;
};

class LocalReviewService : public ReviewService {
 public:
  // Shows the dialog; `answered` is called once with the player's choice.
  using Dialog = std::function<void(std::function<void(ReviewChoice)> answered)>;

  LocalReviewService(LocalReviewSettings settings, const engine::Time* time, engine::Trace* trace);

  std::shared_ptr<ReviewManager> createManager() override;

  // The screens wire the dialog; null: launches end after the delay.
  void setDialog(Dialog dialog) { dialog_ = std::move(dialog); }
  LocalReviewSettings& settings() { return settings_; }

 private:
  friend class LocalReviewManager;
  LocalReviewSettings settings_;
  const engine::Time* time_;
  engine::Trace* trace_;
  Dialog dialog_;
};

}  // namespace game
