/*
 * Picks the folder for a game's saves and, when the choice may surprise the player, a note
 * explaining it. defaultDataFolder gathers the environment, and chooseDataFolder decides from
 * those values, trying XDG_DATA_HOME, then a home folder, then the working folder. On Windows a
 * non-empty APPDATA wins before any of that.
 */
#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <pwd.h>
#include <unistd.h>
#define NEON_HAS_USER_DATABASE 1
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isAbsolute(const char* text) {
  return text && *text && fs::path(text).is_absolute();
}

fs::path accountHome() {
#ifdef NEON_HAS_USER_DATABASE
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no limit to suggest, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives a return of 0 with found left null, so both are checked. pw_dir
  // points into buffer; the returned path copies it before buffer goes away.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
#endif
  return {};
}

}  // namespace

DataFolderChoice chooseDataFolder(const char* gameName, const DataFolderPlaces& places) {
  DataFolderChoice choice;
  std::string ignored;
  if (places.xdgDataHome && *places.xdgDataHome) {
    if (isAbsolute(places.xdgDataHome)) {
      choice.path = fs::path(places.xdgDataHome) / gameName;
      return choice;
    }
    ignored = std::string("XDG_DATA_HOME (") + places.xdgDataHome +
              ") is not an absolute path, so it is ignored as the XDG rules say";
  }
  fs::path home;
  if (isAbsolute(places.home)) {
    home = places.home;
  } else {
    std::error_code ec;
    // Unlike HOME, the account's folder must exist as a directory. The error_code overload makes a
    // failed lookup count as no home instead of throwing.
    if (places.accountHome.is_absolute() && fs::is_directory(places.accountHome, ec))
      home = places.accountHome;
  }
  if (!home.empty()) {
    choice.path = home / ".local" / "share" / gameName;
    if (!ignored.empty()) choice.note = ignored + "; saves go to " + choice.path.string();
    return choice;
  }
  // If the working folder could not be read it is empty, and the result is a relative path such as
  // "demo-data" for a game called "demo".
  choice.path = places.workingFolder / (std::string(gameName) + "-data");
  choice.note = (ignored.empty() ? std::string("there is no home folder (HOME and XDG_DATA_HOME are not set)")
                                 : ignored + ", and there is no home folder") +
                ", so saves go to " + choice.path.string() +
                " in the working folder; pass --data-dir DIR to keep them elsewhere";
  return choice;
}

DataFolderChoice defaultDataFolder(const char* gameName) {
#if defined(_WIN32)
  if (const char* appData = std::getenv("APPDATA"); appData && *appData)
    return {fs::path(appData) / gameName, {}};
#endif
  DataFolderPlaces places;
  places.xdgDataHome = std::getenv("XDG_DATA_HOME");
  places.home = std::getenv("HOME");
  // The user database is asked only when HOME is unusable, since chooseDataFolder would prefer
  // HOME anyway.
  if (!isAbsolute(places.home)) places.accountHome = accountHome();
  std::error_code ec;
  places.workingFolder = fs::current_path(ec);
  return chooseDataFolder(gameName, places);
}

}  // namespace engine
