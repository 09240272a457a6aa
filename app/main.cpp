// neonroad: the game. See README.md for the options.
#include "app/GameApp.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return app::runMain(args, argc > 0 ? std::filesystem::path(argv[0]) : std::filesystem::path());
}
