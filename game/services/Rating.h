// The review prompt: asks the store's review service (ReviewService, from
// the scene's services) for its review dialog at most once per
// installation, on the reviewCooldown-th level completed through the portal
// in this run. The scene authors it switched off; Analytics switches it on
// once the remote values are active, so it starts with the remote cooldown.
// Main thread only: the two routines wait on the service's operations frame
// by frame.
#pragma once

#include "engine/scene/Component.h"
#include "game/services/ReviewService.h"

#include <memory>

namespace game {

class Rating : public engine::Component {
 public:
  static Rating* instance;

  bool IsTryingToAskForReview = false;
  int reviewCooldown = 3;

  // Counts a completed level; on the count's end asks for the review.
  static void promptReview();
  static void requestReview();

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  engine::Routine requestFlowOperationRoutine();
  engine::Routine launchFlowOperationRoutine();

  ReviewService* service_ = nullptr;
  std::shared_ptr<ReviewManager> _reviewManager;
  std::shared_ptr<ReviewInfo> _reviewInfo;
};

}  // namespace game
