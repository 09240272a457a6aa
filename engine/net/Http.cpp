#include "engine/net/Http.h"

#include "engine/net/TaskThread.h"

#include <memory>
#include <mutex>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstring>
#else
#include <curl/curl.h>
#endif

namespace engine {

bool isHttpUrl(const std::string& url) {
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!scheme || url.size() > 4096) return false;
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

#ifndef __EMSCRIPTEN__
namespace {

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  // An answer far larger than any service sends is garbage: stop reading.
  if (body->size() + size * count > (4u << 20)) return 0;
  body->append(data, size * count);
  return size * count;
}

int checkCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

HttpResponse sendBlocking(const HttpRequest& request) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpResponse response;
  if (!isHttpUrl(request.url)) {
    response.error = "not an http(s) address";
    return response;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "the network library could not start";
    return response;
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
  if (request.cancel) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
  }
  curl_slist* headers = nullptr;
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    if (!request.contentType.empty())
      headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  }
  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    response.answered = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  } else {
    // curl's own text names the failure, never the address.
    response.error = curl_easy_strerror(code);
    response.body.clear();
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

}  // namespace

void sendHttp(TaskThread& thread, HttpRequest request, std::function<void(HttpResponse)> done) {
  if (thread.onWorker()) {
    done(sendBlocking(request));
    return;
  }
  thread.post([request = std::move(request), done = std::move(done)] { done(sendBlocking(request)); });
}

#else

namespace {

struct Pending {
  std::function<void(HttpResponse)> done;
  std::string body;
  std::string contentType;
};

void finish(emscripten_fetch_t* fetch, bool answered) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  HttpResponse response;
  response.answered = answered && fetch->status != 0;
  response.status = fetch->status;
  if (response.answered && fetch->data) response.body.assign(fetch->data, fetch->numBytes);
  if (!response.answered) response.error = "no answer";
  emscripten_fetch_close(fetch);
  pending->done(std::move(response));
}

}  // namespace

void sendHttp(TaskThread&, HttpRequest request, std::function<void(HttpResponse)> done) {
  HttpResponse refused;
  if (!isHttpUrl(request.url) && request.url.rfind("/", 0) != 0 && request.url.rfind("./", 0) != 0) {
    refused.error = "not an http(s) address";
    done(std::move(refused));
    return;
  }
  auto* pending = new Pending{std::move(done), std::move(request.body), std::move(request.contentType)};
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, request.method.c_str(), sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds * 1000.0);
  attr.userData = pending;
  attr.onsuccess = [](emscripten_fetch_t* fetch) { finish(fetch, true); };
  attr.onerror = [](emscripten_fetch_t* fetch) { finish(fetch, true); };
  static const char* const jsonHeaders[] = {"Content-Type", "application/json", nullptr};
  if (request.method == "POST") {
    attr.requestData = pending->body.data();
    attr.requestDataSize = pending->body.size();
    attr.requestHeaders = jsonHeaders;
  }
  emscripten_fetch(&attr, request.url.c_str());
}

#endif

}  // namespace engine
