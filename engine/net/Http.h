// One HTTP request, sent from a service's TaskThread. On the desktop it is a
// blocking libcurl call on that thread; in the browser the page's fetch,
// whose answer arrives in the main loop. Either way `done` runs where the
// thread's work runs (the service's thread, or the browser's main loop), so
// a service keeps its network state on one side.
//
// A request's URL may carry a key: nothing here logs it, and an error text
// never names it.
#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace engine {

class TaskThread;

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // http:// or https://
  std::string body;
  std::string contentType;  // for a body
  double timeoutSeconds = 10.0;
  // When set and true, a request under way gives up (a service shutting down).
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  // False when no answer came (refused, timed out, no such host); `error`
  // says which, without the URL.
  bool answered = false;
  long status = 0;
  std::string body;
  std::string error;
  bool success() const { return answered && status >= 200 && status < 300; }
};

void sendHttp(TaskThread& thread, HttpRequest request, std::function<void(HttpResponse)> done);

// http:// or https://, and nothing that could break out of a URL.
bool isHttpUrl(const std::string& url);

}  // namespace engine
