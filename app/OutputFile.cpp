#include "app/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace app {

std::string outputFileProblem(const std::string& option, const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const std::string named = option + " " + file.string() + ": ";
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::exists(folder, ec)) return named + "the folder " + folder.string() + " does not exist";
  if (!fs::is_directory(folder, ec)) return named + folder.string() + " is not a folder";
  if (fs::is_directory(file, ec)) return named + "that is a folder";
  const bool exists = fs::exists(file, ec);
  // Creating a file needs the folder's write and search rights; replacing
  // one needs the file's write right.
  if (access(exists ? file.c_str() : folder.c_str(), exists ? W_OK : W_OK | X_OK) != 0)
    return named + "cannot be written (" + std::strerror(errno) + ")";
  return "";
}

}  // namespace app
