/*
 * Sends one HTTP request and hands the outcome to a callback, with sendHttp built in one of two
 * ways. On the desktop, sendBlocking runs a whole libcurl transfer on the service's thread. In the
 * browser, emscripten's fetch only starts the request, and finish() delivers the answer later; a
 * heap-held Pending carries the callback and the request body from one to the other. Both check
 * the address first and report a failure through the response's error text.
 */
#include "engine/net/Http.h"

#include "engine/net/TaskThread.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstring>
#else
#include <curl/curl.h>
#include <dlfcn.h>
#endif

namespace engine {

bool isHttpUrl(const std::string& url) {
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!scheme || url.size() > 4096) return false;
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would read as negative and be
  // refused like a control character.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  return true;
}

#ifndef __EMSCRIPTEN__
namespace {

// libcurl hands over the body piece by piece, and a return smaller than the piece fails the
// transfer. With 4,190,000 bytes held, a piece of 16,384 would pass the limit of 4,194,304, so
// perform() reports an error and sendBlocking drops the partial body.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* out) {
  auto* body = static_cast<std::string*>(out);
  // An answer far larger than any service sends is garbage: stop reading.
  if (body->size() + size * count > (4u << 20)) return 0;
  body->append(data, size * count);
  return size * count;
}

// A non-zero return makes libcurl abort the transfer, so a cancel comes out as an ordinary error
// response with answered false.
int checkCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return cancel && static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// libcurl, opened the first time a request goes out rather than linked:
// it brings some thirty libraries of its own (TLS, Kerberos, LDAP, ...),
// whose loading and start-up would come before every launch's first frame,
// while most runs never send a request at all.
struct Curl {
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*perform)(CURL*) = nullptr;
  CURLcode (*getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*errorText)(CURLcode) = nullptr;
  void (*cleanup)(CURL*) = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;
  std::string problem;  // why it could not be opened; empty once it is

  template <typename Function>
  bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
  }

  Curl() {
    // Left open for the rest of the process, as a linked library would be.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      problem = "the network library (libcurl.so.4) is not installed";
      return;
    }
    // The chain stops at the first missing symbol; problem then keeps sendBlocking away from the
    // pointers left null.
    const bool all =
        find(library, "curl_global_init", globalInit) && find(library, "curl_easy_init", easyInit) &&
        find(library, "curl_easy_setopt", setopt) && find(library, "curl_easy_perform", perform) &&
        find(library, "curl_easy_getinfo", getinfo) && find(library, "curl_easy_strerror", errorText) &&
        find(library, "curl_easy_cleanup", cleanup) && find(library, "curl_slist_append", slistAppend) &&
        find(library, "curl_slist_free_all", slistFreeAll);
    if (!all) {
      problem = "the network library (libcurl.so.4) is too old";
      return;
    }
    globalInit(CURL_GLOBAL_DEFAULT);
  }
};

const Curl& curlLibrary() {
  static const Curl curl;  // thread-safe, once
  return curl;
}

HttpResponse sendBlocking(const HttpRequest& request) {
  HttpResponse response;
  if (!isHttpUrl(request.url)) {
    response.error = "not an http(s) address";
    return response;
  }
  const Curl& lib = curlLibrary();
  if (!lib.problem.empty()) {
    response.error = lib.problem;
    return response;
  }
  CURL* curl = lib.easyInit();
  if (!curl) {
    response.error = "the network library could not start";
    return response;
  }
  lib.setopt(curl, CURLOPT_URL, request.url.c_str());
  lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0));
  lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000.0));
  lib.setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
  lib.setopt(curl, CURLOPT_WRITEDATA, &response.body);
  if (request.cancel) {
    // libcurl leaves progress callbacks off by default, so without this line checkCancel would not
    // be called.
    lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    lib.setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
  }
  curl_slist* headers = nullptr;
  if (request.method == "POST") {
    lib.setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the bytes, so request must stay alive until
    // perform() returns.
    lib.setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    lib.setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    if (!request.contentType.empty())
      headers = lib.slistAppend(headers, ("Content-Type: " + request.contentType).c_str());
    // An empty Expect removes the header libcurl may add to larger posts, which makes it wait for
    // a go-ahead before sending the body.
    headers = lib.slistAppend(headers, "Expect:");
    lib.setopt(curl, CURLOPT_HTTPHEADER, headers);
  }
  const CURLcode code = lib.perform(curl);
  // CURLE_OK means that an answer arrived, not that it was a good one: a 404 gives answered true
  // and status 404.
  if (code == CURLE_OK) {
    response.answered = true;
    lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  } else {
    // curl's own text names the failure, never the address.
    response.error = lib.errorText(code);
    response.body.clear();
  }
  lib.slistFreeAll(headers);
  lib.cleanup(curl);
  return response;
}

}  // namespace

// On the worker the request runs in place, and done is called before this returns. From another
// thread it is queued, and done runs on the worker; if the TaskThread is destroyed before its
// turn, done is not called.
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

// Status 0 means that no answer came, whatever answered says. The body is copied before
// emscripten_fetch_close frees the fetch's data, and Pending is freed once done has returned.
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
  // Addresses relative to the page, such as /scores or ./scores, are accepted here too. A refusal
  // calls done before sendHttp returns.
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
  // An HTTP error such as 404 also arrives through onerror, so this passes true as well and lets
  // finish() judge by the status.
  attr.onerror = [](emscripten_fetch_t* fetch) { finish(fetch, true); };
  static const char* const jsonHeaders[] = {"Content-Type", "application/json", nullptr};
  if (request.method == "POST") {
    // Points into Pending, not into request, whose body was moved away: the fetch may read it
    // after sendHttp has returned.
    attr.requestData = pending->body.data();
    attr.requestDataSize = pending->body.size();
    attr.requestHeaders = jsonHeaders;
  }
  emscripten_fetch(&attr, request.url.c_str());
}

#endif

}  // namespace engine
