/*
 * Plays the review flow locally: a manager hands out operations that callers poll with isDone(),
 * each finished either by game time passing a set moment or by the player's answer to the dialog.
 * The outcome is fixed when the operation is created, so error() can already be read before it is
 * done. Managers keep a reference to the service and operations a pointer to the clock, so both
 * must outlive their users.
 */
#include "game/services/LocalReviewService.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <utility>

namespace game {

const char* reviewErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::ServiceUnavailable:
      return "ServiceUnavailable";
    case ReviewErrorCode::NetworkError:
      return "NetworkError";
    case ReviewErrorCode::NotSupported:
      return "NotSupported";
    case ReviewErrorCode::InternalError:
      return "InternalError";
  }
  return "InternalError";
}

// Tries each code's own name, so the two directions cannot drift apart; a new code must also join
// this list. The match is exact, and `code` stays untouched when false is returned.
bool reviewErrorFromName(const std::string& name, ReviewErrorCode& code) {
  for (ReviewErrorCode candidate :
       {ReviewErrorCode::NoError, ReviewErrorCode::ServiceUnavailable, ReviewErrorCode::NetworkError,
        ReviewErrorCode::NotSupported, ReviewErrorCode::InternalError})
    if (name == reviewErrorName(candidate)) {
      code = candidate;
      return true;
    }
  return false;
}

const char* reviewChoiceName(ReviewChoice choice) {
  switch (choice) {
    case ReviewChoice::Rate:
      return "rate";
    case ReviewChoice::Decline:
      return "decline";
    case ReviewChoice::Close:
      return "close";
  }
  return "close";
}

namespace {

class LocalReviewOperation : public ReviewOperation {
 public:
  LocalReviewOperation(const engine::Time* time, double doneAt, ReviewErrorCode error,
                       std::shared_ptr<ReviewInfo> result)
      : time_(time), doneAt_(doneAt), error_(error), result_(std::move(result)) {}

  bool isDone() const override {
    // Once an operation waits for the player, the clock no longer counts. Otherwise it ends at
    // `doneAt_`: started at 10.0 with a delay of 0.5, it is done from 10.5 on. Without a clock it
    // is done at once.
    if (waitingForPlayer_) return answered_;
    return !time_ || time_->time >= doneAt_;
  }
  ReviewErrorCode error() const override { return error_; }
  std::shared_ptr<ReviewInfo> result() const override {
    return error_ == ReviewErrorCode::NoError ? result_ : nullptr;
  }

  void waitForPlayer() { waitingForPlayer_ = true; }
  void answer() { answered_ = true; }

 private:
  const engine::Time* time_;
  double doneAt_;
  ReviewErrorCode error_;
  std::shared_ptr<ReviewInfo> result_;
  bool waitingForPlayer_ = false;
  bool answered_ = false;
};

}  // namespace

class LocalReviewManager : public ReviewManager {
 public:
  explicit LocalReviewManager(LocalReviewService& service) : service_(service) {}

  std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
    // Settings are read on each call, so a change affects the next request but not one under way.
    // A request error still takes the full delay, unlike a launch error.
    const ReviewErrorCode error = service_.settings_.requestError;
    trace("request", error);
    return std::make_shared<LocalReviewOperation>(service_.time_, now() + service_.settings_.delaySeconds,
                                                  error, std::make_shared<ReviewInfo>(ReviewInfo{1}));
  }

  std::shared_ptr<ReviewOperation> LaunchReviewFlow(std::shared_ptr<ReviewInfo> info) override {
    ReviewErrorCode error = service_.settings_.launchError;
    // Launching without review information fails as InternalError, but an error chosen in the
    // settings takes precedence.
    if (!info && error == ReviewErrorCode::NoError) error = ReviewErrorCode::InternalError;
    trace("launch", error);
    if (error != ReviewErrorCode::NoError)
      return std::make_shared<LocalReviewOperation>(service_.time_, now(), error, nullptr);
    auto operation = std::make_shared<LocalReviewOperation>(
        service_.time_, now() + service_.settings_.delaySeconds, error, nullptr);
    if (service_.dialog_) {
      operation->waitForPlayer();
      // The dialog may keep its callback longer than the caller keeps the operation. The weak
      // pointer avoids extending that life, and a late answer is still traced but changes nothing
      // else. The trace is captured as a plain pointer, so it must outlive the callback.
      std::weak_ptr<LocalReviewOperation> waiting = operation;
      engine::Trace* trace = service_.trace_;
      service_.dialog_([waiting, trace](ReviewChoice choice) {
        if (trace) trace->write("review", {{"event", "answered"}, {"choice", reviewChoiceName(choice)}});
        if (auto live = waiting.lock()) live->answer();
      });
    }
    return operation;
  }

 private:
  double now() const { return service_.time_ ? service_.time_->time : 0.0; }
  void trace(const char* event, ReviewErrorCode error) {
    if (!service_.trace_) return;
    engine::TraceFields fields = {{"event", event}};
    if (error != ReviewErrorCode::NoError) fields.emplace_back("error", reviewErrorName(error));
    service_.trace_->write("review", fields);
  }

  LocalReviewService& service_;
};

LocalReviewService::LocalReviewService(LocalReviewSettings settings, const engine::Time* time,
                                       engine::Trace* trace)
    : settings_(settings), time_(time), trace_(trace) {}

std::shared_ptr<ReviewManager> LocalReviewService::createManager() {
  return std::make_shared<LocalReviewManager>(*this);
}

}  // namespace game
