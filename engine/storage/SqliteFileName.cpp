#include "engine/storage/SqliteFileName.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define NEON_NAMES_THROUGH_FOLDER 1
#endif

namespace engine::storage {

namespace fs = std::filesystem;

namespace {

// Room for what SQLite adds to the full path: "-journal", "-wal", "-shm" and its terminator.
constexpr std::size_t kSuffixRoom = 16;

std::size_t defaultPathLimit() {
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  return vfs ? static_cast<std::size_t>(vfs->mxPathname) : 512;
}

// The longest form SQLite may make of `file`: absolute, and with its links followed.
std::size_t fullLength(const fs::path& file) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  std::size_t length = ec ? file.string().size() : absolute.string().size();
  const fs::path resolved = fs::weakly_canonical(ec ? file : absolute, ec);
  if (!ec && resolved.string().size() > length) length = resolved.string().size();
  return length;
}

#ifdef NEON_NAMES_THROUGH_FOLDER
const char kFolderPrefix[] = "/proc/self/fd/";
const char kFolderVfs[] = "neon-folder-fd";

sqlite3_vfs* unixVfs() {
  static sqlite3_vfs* const base = sqlite3_vfs_find("unix");
  return base;
}

// Our names are full paths already; following their link would give the long path back.
int fullPathname(sqlite3_vfs*, const char* path, int size, char* out) {
  const std::size_t length = std::strlen(path);
  if (std::strncmp(path, kFolderPrefix, sizeof kFolderPrefix - 1) == 0) {
    if (length + 1 > static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
    std::memcpy(out, path, length + 1);
    return SQLITE_OK;
  }
  sqlite3_vfs* base = unixVfs();
  return base->xFullPathname(base, path, size, out);
}

// The unix VFS under another name, with only the full-path step changed; SQLite's own variants
// of it ("unix-dotfile", "unix-excl") are copies of the same kind.
const char* folderVfs() {
  static const bool registered = [] {
    sqlite3_vfs* base = unixVfs();
    if (!base) return false;
    static sqlite3_vfs copy = *base;
    copy.pNext = nullptr;
    copy.zName = kFolderVfs;
    copy.xFullPathname = fullPathname;
    return sqlite3_vfs_register(&copy, 0) == SQLITE_OK;
  }();
  return registered ? kFolderVfs : nullptr;
}

// Whether /proc/self/fd/N leads to the folder itself (proc may be missing in a container).
bool leadsTo(const std::string& link, int folder) {
  struct stat viaLink {};
  struct stat direct {};
  return ::stat(link.c_str(), &viaLink) == 0 && ::fstat(folder, &direct) == 0 &&
         viaLink.st_dev == direct.st_dev && viaLink.st_ino == direct.st_ino;
}
#endif

}  // namespace

SqliteFileName::SqliteFileName(const fs::path& file) : name_(file.string()) {
  const std::size_t limit = defaultPathLimit();
  const std::size_t length = fullLength(file);
  if (length + kSuffixRoom <= limit) return;
  const std::string tooLong = "its path is " + std::to_string(length) +
                              " characters long, and saves take at most " +
                              std::to_string(limit - kSuffixRoom) + " on this system";
#ifdef NEON_NAMES_THROUGH_FOLDER
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    problem_ = tooLong + " (its folder cannot be opened: " + std::generic_category().message(errno) + ")";
    return;
  }
  const std::string link = kFolderPrefix + std::to_string(folder_);
  if (!folderVfs() || !leadsTo(link, folder_)) {
    problem_ = tooLong;
    return;
  }
  name_ = link + "/" + file.filename().string();
  if (name_.size() + kSuffixRoom > limit) problem_ = tooLong;
#else
  problem_ = tooLong;
#endif
}

SqliteFileName::~SqliteFileName() {
#ifdef NEON_NAMES_THROUGH_FOLDER
  if (folder_ >= 0) ::close(folder_);
#endif
}

SqliteFileName::SqliteFileName(SqliteFileName&& other) noexcept
    : name_(std::move(other.name_)), problem_(std::move(other.problem_)), folder_(other.folder_) {
  other.folder_ = -1;
}

SqliteFileName& SqliteFileName::operator=(SqliteFileName&& other) noexcept {
  if (this != &other) {
#ifdef NEON_NAMES_THROUGH_FOLDER
    if (folder_ >= 0) ::close(folder_);
#endif
    name_ = std::move(other.name_);
    problem_ = std::move(other.problem_);
    folder_ = other.folder_;
    other.folder_ = -1;
  }
  return *this;
}

const char* SqliteFileName::vfs() const {
#ifdef NEON_NAMES_THROUGH_FOLDER
  if (folder_ >= 0 && problem_.empty()) return folderVfs();
#endif
  return nullptr;
}

}  // namespace engine::storage
