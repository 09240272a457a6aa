// The save file: a store.db whose bytes are the input, opened, read back,
// written, closed and opened again as the game does.
#include "engine/storage/KeyValueStore.h"
#include "fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto folder = fuzz::scratchFolder() / "data";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);  // the last run's file, set aside or not
  std::filesystem::create_directories(folder);
  fuzz::writeFile(folder / "store.db", data, size);
  {
    auto store =
        engine::KeyValueStore::open(folder / "store.db", [](engine::LogLevel, const std::string&) {});
    for (const auto& entry : store->entries()) {
      if (!store->hasKey(entry.key)) __builtin_trap();
      store->getInt(entry.key, 0);
      store->getFloat(entry.key, 0.0f);
    }
    store->setInt("maxLevel", store->getInt("maxLevel", 0) + 1);
    store->setFloat("masterVolume", 0.5f);
    store->deleteKey("datacubes-0");
    store->save();
  }
  engine::KeyValueStore::open(folder / "store.db", [](engine::LogLevel, const std::string&) {});
  return 0;
}
