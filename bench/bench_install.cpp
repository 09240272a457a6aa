// The installed game: installs this build into a fresh prefix the way a
// packager would (cmake --install BUILD --prefix P --strip), adds up every
// byte it put there (target: at most 8 MiB, everything included), and runs
// the installed game by its bare name from the PATH, in another folder and
// without $NEON_ASSETS, so it has to find its data from where it lies:
// a headless drive of level 1 and the level validation. Beside it, in the
// same run, the floor: a bare SDL2 GL window's program, stripped the same
// way. Build Release for the figure (a Debug build's binary is several
// times larger).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kTargetMiB = 8.0;
constexpr double kMiB = 1024.0 * 1024.0;

// Runs `args` (args[0] looked up on the PATH of `env`) in `folder`, its
// output kept in `log`; the exit status, or -1.
int run(const std::vector<std::string>& args, const fs::path& folder, const std::vector<std::string>& env,
        const fs::path& log, double* seconds) {
  std::vector<char*> argv, envp;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  // posix_spawnp looks the program up on the caller's PATH: set the
  // child's for the lookup too.
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  for (const std::string& entry : env)
    if (entry.rfind("PATH=", 0) == 0) setenv("PATH", entry.c_str() + 5, 1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  const auto start = Clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  fs::current_path(here);
  setenv("PATH", savedPath.c_str(), 1);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  *seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Size {
  std::uintmax_t bytes = 0;  // as listed
  std::uintmax_t disk = 0;   // in blocks on this file system
  int files = 0;
};

void add(Size& size, const fs::path& file) {
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0) return;
  size.bytes += static_cast<std::uintmax_t>(info.st_size);
  size.disk += static_cast<std::uintmax_t>(info.st_blocks) * 512u;
  ++size.files;
}

std::string lastLine(const fs::path& log) {
  std::FILE* file = std::fopen(log.c_str(), "r");
  if (!file) return "";
  std::string last, line;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    if (c == '\n') {
      if (!line.empty()) last = line;
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) last = line;
  std::fclose(file);
  return last;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("neon-bench-install-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path prefix = root / "prefix", elsewhere = root / "elsewhere";
  fs::create_directories(elsewhere);
  const std::vector<std::string> baseEnv = {"HOME=" + (root / "home").string(),
                                            "XDG_DATA_HOME=" + (root / "home" / "data").string()};
  double seconds = 0.0;
  const fs::path installLog = root / "install.log";
  const int installed =
      run({NEON_CMAKE, "--install", NEON_BINARY_DIR, "--prefix", prefix.string(), "--strip"}, root,
          {"PATH=/usr/bin:/bin"}, installLog, &seconds);
  if (installed != 0) {
    std::printf("cmake --install failed (status %d): %s\n", installed, lastLine(installLog).c_str());
    return 1;
  }
  std::printf("installed %s (%s build) into a fresh prefix in %.2f s, stripped:\n", NEON_BINARY_DIR,
              NEON_BUILD_TYPE, seconds);

  // What went where: the program, its data folder by part, and the rest.
  Size total;
  std::map<std::string, Size> parts;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix)) {
    if (entry.is_directory()) continue;
    const fs::path rel = fs::relative(entry.path(), prefix);
    std::string part = rel.begin()->string();
    const std::string text = rel.generic_string();
    const std::string assets = "share/neonroad/assets/";
    if (text.rfind(assets, 0) == 0) {
      const std::string rest = text.substr(assets.size());
      part = "data: " + rest.substr(0, rest.find('/'));
    } else if (text.rfind("share/", 0) == 0) {
      part = "desktop entry, icon, licence";
    } else if (text.rfind("bin/", 0) == 0) {
      part = "the program";
    }
    add(parts[part], entry.path());
    add(total, entry.path());
  }
  for (const auto& [part, size] : parts)
    std::printf("  %-30s %4d files %9.1f KB\n", part.c_str(), size.files,
                static_cast<double>(size.bytes) / 1024.0);

  // The floor: the bare window's program, stripped the same way.
  const fs::path bare = root / "bare_window";
  fs::copy_file(NEON_BARE_WINDOW, bare);
  Size bareSize;
  if (run({NEON_STRIP, bare.string()}, root, {"PATH=/usr/bin:/bin"}, root / "strip.log", &seconds) == 0)
    add(bareSize, bare);
  std::printf("installed size %.2f MiB (%.2f MiB on disk), %d files; target at most %.0f MiB: %s\n",
              static_cast<double>(total.bytes) / kMiB, static_cast<double>(total.disk) / kMiB, total.files,
              kTargetMiB, static_cast<double>(total.disk) / kMiB <= kTargetMiB ? "met" : "NOT met");
  std::printf("  floor: a bare SDL2 GL window (clear + swap), stripped, %.1f KB\n",
              static_cast<double>(bareSize.bytes) / 1024.0);

  // The installed game, started by its bare name from the PATH in another
  // folder, with no hint where its data is.
  std::vector<std::string> env = baseEnv;
  env.push_back("PATH=" + (prefix / "bin").string() + ":/usr/bin:/bin");
  const fs::path data = root / "data";
  bool ok = true;
  const std::vector<std::vector<std::string>> runs = {
      {"neonroad", "--headless", "--level", "1", "--seconds", "5", "--data-dir", data.string()},
      {"neonroad", "--validate-levels", "--data-dir", data.string()}};
  for (const std::vector<std::string>& args : runs) {
    const fs::path log = root / "run.log";
    const int status = run(args, elsewhere, env, log, &seconds);
    std::string line;
    for (std::size_t i = 1; i < args.size() && args[i] != "--data-dir"; ++i) line += " " + args[i];
    std::printf("  the installed game%s: exit %d in %.2f s%s%s\n", line.c_str(), status, seconds,
                status == 0 ? "" : ": ", status == 0 ? "" : lastLine(log).c_str());
    ok = ok && status == 0;
  }
  fs::remove_all(root);
  return ok ? 0 : 1;
}
