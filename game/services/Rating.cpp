/*
 * Counts completed levels down to a single review request, then runs that request as two chained
 * routines. The static entry points reach the live component through the shared instance pointer,
 * which start sets and onDestroy clears. The first routine obtains the review information and
 * leaves it, with its manager, in members; the second launches the dialog from them. Both wait by
 * polling once per frame, and an error at either stage ends the chain with a log line.
 */
#include "game/services/Rating.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/level/CustomSave.h"
#include "game/level/SaveKeys.h"
#include "game/services/Analytics.h"

namespace game {

Rating* Rating::instance = nullptr;

void Rating::awake() {
  service_ = scene().services().find<ReviewService>();
  registerRoutine("requestFlowOperationRoutine", [this] { return requestFlowOperationRoutine(); });
  registerRoutine("launchFlowOperationRoutine", [this] { return launchFlowOperationRoutine(); });
}

void Rating::start() {
  instance = this;
  reviewCooldown = Analytics::getReviewCooldown();
}

void Rating::onDestroy() {
  // A newer component may already have taken the pointer, and destroying an older one must not
  // clear it.
  if (instance == this) instance = nullptr;
}

void Rating::promptReview() {
  if (!instance) return;
  --instance->reviewCooldown;
  // Tested for exactly 0: a cooldown of 3 goes 2, 1, 0 and asks on the third call, then turns
  // negative and stays quiet.
  if (instance->reviewCooldown == 0 && !CustomSave::HasKey(keys::kReviewed)) {
    // Written before the request: whatever the store does, we ask once.
    CustomSave::SetInt(keys::kReviewed, 1);
    requestReview();
  }
}

void Rating::requestReview() {
  Analytics::logReviewed();
  if (instance) instance->startRoutine("requestFlowOperationRoutine");
}

engine::Routine Rating::requestFlowOperationRoutine() {
  engine::Log::info("requestFlowOperationRoutine");
  if (!service_) {
    engine::Log::info("review info error: ServiceUnavailable");
    IsTryingToAskForReview = false;
    co_return;
  }
  _reviewManager = service_->createManager();
  std::shared_ptr<ReviewOperation> request = _reviewManager->RequestReviewFlow();
  while (!request->isDone()) co_await engine::nextFrame();
  if (request->error() != ReviewErrorCode::NoError) {
    engine::Log::info(std::string("review info error: ") + reviewErrorName(request->error()));
    IsTryingToAskForReview = false;
    co_return;
  }
  // Must be set before the launch routine starts, since that routine takes no arguments and reads
  // this member.
  _reviewInfo = request->result();
  startRoutine("launchFlowOperationRoutine");
}

engine::Routine Rating::launchFlowOperationRoutine() {
  engine::Log::info("launchFlowOperationRoutine");
  std::shared_ptr<ReviewOperation> launch = _reviewManager->LaunchReviewFlow(_reviewInfo);
  while (!launch->isDone()) co_await engine::nextFrame();
  // Dropped whether or not the launch succeeded, so another launch needs a fresh request.
  _reviewInfo = nullptr;
  if (launch->error() != ReviewErrorCode::NoError) {
    engine::Log::info(std::string("review launch error: ") + reviewErrorName(launch->error()));
    IsTryingToAskForReview = false;
    co_return;
  }
  co_await engine::nextFrame();
  IsTryingToAskForReview = false;
}

}  // namespace game
