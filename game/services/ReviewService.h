// What the game asks of the store's in-app review service: a manager that
// requests the review flow (its result: the review information, or an error
// code) and launches it (no result but an error code). Both operations are
// asynchronous; the caller polls isDone() once per frame. The local layer
// (LocalReviewService) stands in for a store here; a phone's store can sit
// behind the same interface.
#pragma once

#include <memory>
#include <string>

namespace game {

enum class ReviewErrorCode {
  NoError,
  ServiceUnavailable,
  NetworkError,
  NotSupported,
  InternalError,
};
const char* reviewErrorName(ReviewErrorCode code);
// "network" -> NetworkError, ...; false for a name it does not know.
bool reviewErrorFromName(const std::string& name, ReviewErrorCode& code);

// The review information a successful request hands over; only the manager
// that made it reads it.
struct ReviewInfo {
  int token = 0;
};

class ReviewOperation {
 public:
  virtual ~ReviewOperation() = default;
  virtual bool isDone() const = 0;
  virtual ReviewErrorCode error() const = 0;
  // The request's result once done without error; null for a launch.
  virtual std::shared_ptr<ReviewInfo> result() const = 0;
};

class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(std::shared_ptr<ReviewInfo> info) = 0;
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual std::shared_ptr<ReviewManager> createManager() = 0;
};

}  // namespace game
