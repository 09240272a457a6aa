// A tiny HTTP collector on 127.0.0.1 for the analytics tests: it takes each
// POST, keeps its body, and answers as told (a receipt, garbage, an error
// status, or nothing at all until the client gives up).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Garbage still goes out with status 200. Silent returns before the body is kept, so such a
// request does not show up in bodies().
enum class CollectorAnswer { Receipt, Garbage, ServerError, BadRequest, Silent };

// One thread accepts and answers clients one after another. The test's thread shares stop_ and
// answer_ with it as atomics, and bodies_ and custom_ under mutex_.
class TestCollector {
 public:
  // Listens on `port` (0: any free one).
  explicit TestCollector(int port = 0) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // A port already taken does not throw; it leaves ok() false, so a test that asks for a fixed
    // port should check it.
    ok_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listener_, 16) == 0;
    // With port 0 the system picks the port at bind, so the real number is read back for url().
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because serve() reads listener_ without a lock.
    thread_ = std::thread([this] { serve(); });
  }
  ~TestCollector() {
    // The waits in serve() and handle() last 20 ms at a time, so the thread soon sees this flag.
    // It is joined before the listener closes, so it cannot poll a closed descriptor.
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }

  bool ok() const { return ok_; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events?key=SECRETKEY"; }
  // Read once a request has been taken in, so a change also applies to one still arriving.
  void answer(CollectorAnswer how) { answer_ = how; }
  // Answers every request with this body (status 200) instead.
  void replyWith(std::string body) {
    // An empty body brings back the receipt. Garbage, ServerError and BadRequest are applied after
    // this text in handle() and win over it.
    std::lock_guard<std::mutex> lock(mutex_);
    custom_ = std::move(body);
  }

  // The bodies received, one per request.
  std::vector<std::string> bodies() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bodies_;
  }
  // Every event line received, over all requests.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const std::string& body : bodies()) {
      std::size_t from = 0;
      // Only text ended by a newline counts and empty lines are skipped: "a\n\nb" gives just "a".
      for (std::size_t end; (end = body.find('\n', from)) != std::string::npos; from = end + 1)
        if (end > from) out.push_back(body.substr(from, end - from));
    }
    return out;
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      handle(client);
      ::close(client);
    }
  }

  void handle(int client) {
    std::string request;
    char buffer[4096];
    std::size_t expected = std::string::npos;
    // A client that stalls midway holds the single thread for five seconds at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && !stop_) {
      pollfd readable{client, POLLIN, 0};
      if (::poll(&readable, 1, 20) <= 0) continue;
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
      const std::size_t headerEnd = request.find("\r\n\r\n");
      // The header may arrive in pieces, so the total size is worked out once, when its blank line
      // is in.
      if (headerEnd != std::string::npos && expected == std::string::npos) {
        const std::size_t at = request.find("Content-Length: ");
        // 16 is the length of "Content-Length: ", matched in exactly that case; without it the
        // body counts as empty. A header whose blank line starts at 80 with length 12 gives 80 + 4
        // + 12 = 96 bytes to wait for.
        const std::size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 16));
        expected = headerEnd + 4 + length;
      }
      if (expected != std::string::npos && request.size() >= expected) break;
    }
    const std::size_t headerEnd = request.find("\r\n\r\n");
    const std::string body = headerEnd == std::string::npos ? "" : request.substr(headerEnd + 4);
    std::size_t count = 0;
    // Each event line ends in a newline, so this is the number the receipt reports as accepted.
    for (char c : body) count += c == '\n';
    // Read once, so the status and the reply agree even if answer() is called meanwhile.
    const CollectorAnswer how = answer_;
    if (how == CollectorAnswer::Silent) {
      // Hold the connection until the client gives up.
      while (!stop_) {
        pollfd closed{client, POLLIN, 0};
        // Further bytes are dropped; only an end of stream or an error ends the wait.
        if (::poll(&closed, 1, 20) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0) break;
      }
      return;
    }
    std::string status = "200 OK";
    std::string reply = "{\"accepted\": " + std::to_string(count) + "}";
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Kept before the reply is sent, so a client that has its answer can already find its body
      // in bodies().
      bodies_.push_back(body);
      if (!custom_.empty()) reply = custom_;
    }
    if (how == CollectorAnswer::Garbage) reply = "<html>hello</html>";
    if (how == CollectorAnswer::ServerError) status = "503 Service Unavailable", reply = "busy";
    if (how == CollectorAnswer::BadRequest) status = "400 Bad Request", reply = "no";
    // The length and the close tell the client where the reply ends. MSG_NOSIGNAL keeps a client
    // that has already gone from ending the test process with SIGPIPE.
    const std::string response = "HTTP/1.1 " + status +
                                 "\r\nContent-Length: " + std::to_string(reply.size()) +
                                 "\r\nConnection: close\r\n\r\n" + reply;
    ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
  }

  int listener_ = -1;
  int port_ = 0;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<CollectorAnswer> answer_{CollectorAnswer::Receipt};
  mutable std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::string custom_;
  std::thread thread_;
};

}  // namespace testing_support
