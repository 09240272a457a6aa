// A file system mounted for one test (a small tmpfs to fill, a read-only bind mount) and unmounted
// after it. Mounting needs root and a kernel or container that allows it; where it is not allowed
// mounted() is false and reason() says why, so the test can skip with that message.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace storetest {

class Mount {
 public:
  Mount(const std::filesystem::path& target, const char* source, const char* type, unsigned long flags,
        const char* data) {
    std::filesystem::create_directories(target);
    if (geteuid() != 0) {
      reason_ = "needs root";
    } else if (::mount(source, target.c_str(), type, flags, data) != 0) {
      reason_ = std::strerror(errno);
    } else {
      target_ = target;
    }
  }
  ~Mount() {
    if (!target_.empty()) umount2(target_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  bool mounted() const { return !target_.empty(); }
  const std::string& reason() const { return reason_; }

 private:
  std::filesystem::path target_;
  std::string reason_;
};

// Makes `folder`'s contents visible read-only at `view`.
class ReadOnlyView {
 public:
  ReadOnlyView(const std::filesystem::path& folder, const std::filesystem::path& view)
      : bind_(view, folder.c_str(), nullptr, MS_BIND, nullptr) {
    if (bind_.mounted() &&
        ::mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      reason_ = std::strerror(errno);
    }
  }
  bool ready() const { return bind_.mounted() && reason_.empty(); }
  std::string reason() const { return bind_.mounted() ? reason_ : bind_.reason(); }

 private:
  Mount bind_;
  std::string reason_;
};

}  // namespace storetest
