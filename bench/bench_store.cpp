// Speed of the save store on a real file: cached reads (done every frame by settings and HUD),
// writes (a dragged volume slider writes once per frame) and save() (race end, menu close).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

struct Spread {
  double mean;
  double p99;
  double max;
};

// Takes its samples by value, so sorting leaves the caller's vector in order. There must be at
// least one sample, since the mean divides by the count and back() needs an element. The p99 index
// rounds down: 2000 samples read index 1980, while 50 read index 49, the last, so there p99 equals
// max.
Spread spreadOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  double total = 0;
  for (double s : samples) total += s;
  return {total / static_cast<double>(samples.size()), samples[samples.size() * 99 / 100], samples.back()};
}

}  // namespace

int main() {
  std::random_device random;
  // The random suffix gives each run its own folder, so a file left by an earlier run doesn't skew
  // the timings.
  const fs::path folder = fs::temp_directory_path() / ("neon_bench_store_" + std::to_string(random()));
  // Counts each line the store logs, whatever its level. Declared outside the store's block
  // because the callback holds it by reference and the exit code needs it afterwards.
  int failures = 0;
  {
    auto store =
        engine::KeyValueStore::open(folder / "save.db", [&](engine::LogLevel, const std::string& line) {
          std::printf("error: %s\n", line.c_str());
          ++failures;
        });
    if (!store->persistent()) {
      std::printf("store: could not open a file in %s\n", folder.string().c_str());
      return 1;
    }

    // Keys are built before the clock starts, so the read loop times lookups and not string
    // building.
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i) {
      keys.push_back("progress.track" + std::to_string(i) + ".bestLapMilliseconds");
      store->setInt(keys.back(), i * 1000);
    }
    constexpr int kReads = 2000000;
    // Printing the sum keeps the compiler from dropping the reads. 10,000 passes over values
    // totalling 19,900,000 give 199,000,000,000, too big for 32 bits.
    int64_t checksum = 0;
    auto start = Clock::now();
    for (int i = 0; i < kReads; ++i) checksum += store->getInt(keys[i % keys.size()], 0);
    const double readNs = microsecondsSince(start) * 1000.0 / kReads;
    std::printf("store read: %.0f ns (target <= 1000 ns) [checksum %lld]\n", readNs,
                static_cast<long long>(checksum));

    constexpr int kWrites = 2000;
    std::vector<double> writes;
    writes.reserve(kWrites);
    for (int i = 0; i < kWrites; ++i) {
      start = Clock::now();
      // The value grows by 1/2000 each time, so no write repeats the one before.
      store->setFloat("audio.musicVolume", static_cast<float>(i) / kWrites);
      writes.push_back(microsecondsSince(start));
    }
    const Spread write = spreadOf(writes);
    // A slow one would be SQLite's automatic checkpoint (two fsyncs), held off to ~4000 commits.
    const auto slow = std::count_if(writes.begin(), writes.end(), [](double us) { return us > 200; });
    std::printf(
        "store write: %.1f us mean, p99 %.1f us, max %.1f us over %d writes to one key, "
        "%d over 200 us (target <= 200 us)\n",
        write.mean, write.p99, write.max, kWrites, static_cast<int>(slow));

    // After a checkpoint SQLite restarts the WAL, and the next write syncs its new header once.
    constexpr int kSaves = 50;
    std::vector<double> dirtySaves;
    std::vector<double> cleanSaves;
    std::vector<double> writesAfterSave;
    for (int i = 0; i < kSaves; ++i) {
      start = Clock::now();
      store->setInt("progress.coins", i);
      writesAfterSave.push_back(microsecondsSince(start));
      // A second, untimed write with a different value, so the save below has fresh data.
      store->setInt("progress.coins", i + 1000);
      start = Clock::now();
      store->save();
      dirtySaves.push_back(microsecondsSince(start));
      start = Clock::now();
      // Nothing was written since the save above, so this times a save with no new data.
      store->save();
      cleanSaves.push_back(microsecondsSince(start));
    }
    const Spread dirty = spreadOf(dirtySaves);
    const Spread clean = spreadOf(cleanSaves);
    const Spread afterSave = spreadOf(writesAfterSave);
    std::printf(
        "store save: %.0f us mean, max %.0f us after writes; %.0f us mean with nothing "
        "new\n",
        dirty.mean, dirty.max, clean.mean);
    std::printf(
        "store first write after a save: %.0f us mean, max %.0f us (one WAL header "
        "sync)\n",
        afterSave.mean, afterSave.max);
  }
  // Runs after the store's block has ended. With the error code, a failed removal neither throws
  // nor changes the result.
  std::error_code ec;
  fs::remove_all(folder, ec);
  // Only logged errors fail the run here; a missed target is just printed.
  return failures == 0 ? 0 : 1;
}
