// Writes a store.db as the game leaves it after some play, the seed of the
// store fuzzer: make_seed_store FILE
#include "engine/storage/KeyValueStore.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seed_store FILE\n");
    return 2;
  }
  std::filesystem::remove(argv[1]);
  auto store = engine::KeyValueStore::open(argv[1], [](engine::LogLevel, const std::string& line) {
    std::fprintf(stderr, "make_seed_store: %s\n", line.c_str());
  });
  store->setInt("maxLevel", 7);
  store->setInt("hardUnlocked", 1);
  store->setInt("intro", 1);
  store->setInt("vhs", 0);
  for (int level = 0; level < 7; ++level) store->setInt("datacubes-" + std::to_string(level), level * 3);
  store->setInt("datacubes-hard-0", 2);
  store->setFloat("masterVolume", 0.8f);
  store->setFloat("maxMusicVolume", 0.25f);
  store->save();
  return store->persistent() ? 0 : 1;
}
