// The name under which SQLite opens a save file. SQLite's unix VFS takes paths of at most 512
// bytes, so a save in a deeper folder (a data folder path of 500 characters, say) would never
// open. On Linux such a file is named through its folder instead: /proc/self/fd/N/store.db, with
// N a descriptor of the folder held open as long as this object lives. SQLite would follow that
// link back to the long path, so these names go to a copy of the unix VFS that takes them as they
// are; it locks, journals and shares the file (-wal, -shm) exactly as the unix VFS does, since the
// locks belong to the file, not to its name. Other systems (the browser's /saves is short) get a
// clear reason instead.
// SQLite stays in the .cpp. Main thread only, like the store.
#pragma once

#include <filesystem>
#include <string>

namespace engine::storage {

class SqliteFileName {
 public:
  // No file: an empty name.
  SqliteFileName() = default;
  // For `file`, whose folder must exist when the file is to be opened through it.
  explicit SqliteFileName(const std::filesystem::path& file);
  ~SqliteFileName();
  SqliteFileName(SqliteFileName&& other) noexcept;
  SqliteFileName& operator=(SqliteFileName&& other) noexcept;
  SqliteFileName(const SqliteFileName&) = delete;
  SqliteFileName& operator=(const SqliteFileName&) = delete;

  // Empty when SQLite can open the file by name(); else why not, for the player.
  const std::string& problem() const { return problem_; }
  const std::string& name() const { return name_; }
  // The VFS to open name() with; nullptr for SQLite's default.
  const char* vfs() const;

 private:
  std::string name_;
  std::string problem_;
  int folder_ = -1;  // the folder's descriptor, when the file is named through it
};

}  // namespace engine::storage
