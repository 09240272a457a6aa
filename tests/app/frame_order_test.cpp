// The run loop's frame as a whole: what the game sets in its update reaches
// the sound in the same frame, handed to the mixer as a value.
#include "app/GameApp.h"
#include "app/GameAudio.h"
#include "app/RunLoop.h"

#include "engine/audio/openal/AudioDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/audio/GameSounds.h"
#include "game/audio/MusicManager.h"
#include "game/vehicle/CarControls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A headless game in a data folder of its own (removed again after it),
// opened and then started on its platform by the test.
struct HeadlessGame {
  std::filesystem::path dir;
  engine::InputSystem input{game::defaultInputBindings()};
  engine::HeadlessPlatform platform{{1000, 500}};
  std::unique_ptr<app::GameApp> game;

  HeadlessGame(const char* folder, bool boot) : dir(std::filesystem::temp_directory_path() / folder) {
    std::filesystem::remove_all(dir);
    app::Options options;
    if (boot)
      options.boot = true;
    else
      options.level = 1;
    options.dataDir = (dir / "data").string();
    options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
    game = std::make_unique<app::GameApp>(options);
  }
  ~HeadlessGame() {
    game.reset();
    std::filesystem::remove_all(dir);
  }
  int open() { return game->open(); }
  int start() {
    game->usePlatform(platform, input);
    return game->start();
  }
};

TEST(FrameOrder, TheMasterVolumeReachesTheMixerFromTheFirstFrameAndInTheFrameItIsSet) {
  HeadlessGame run("neon-frame-order", false);
  app::GameApp& game = *run.game;
  engine::HeadlessPlatform& platform = run.platform;
  ASSERT_EQ(run.open(), 0);
  game.store().setFloat("masterVolume", 0.0f);
  ASSERT_EQ(run.start(), 0);

  std::string problem;
  if (!engine::AudioDevice::openLoopback(48000, &problem)) GTEST_SKIP() << problem;
  app::GameAudio audio([] {
    std::string why;
    return engine::AudioDevice::openLoopback(48000, &why);
  });
  app::RunLoop loop(game.session(), {platform, nullptr, &audio});
  ASSERT_TRUE(loop.frame());  // the first frame is shown, then the device opens
  ASSERT_TRUE(loop.frame());
  ASSERT_NE(audio.device(), nullptr);
  EXPECT_EQ(audio.device()->masterVolume(), 0.0f) << "the stored master volume from the mixer's first frame";

  // Nothing else is loud yet, so the listener's gain is the setting times
  // the bus gain, with no peak guard holding it back.
  game::MusicManager::instance->setMaster(0.2f);
  ASSERT_TRUE(loop.frame());
  EXPECT_NEAR(audio.device()->masterVolume(), 0.2f * game::kMixGain, 1e-4f) << "the frame it was set in";
  game::MusicManager::instance->setMaster(0.0f);
  ASSERT_TRUE(loop.frame());
  EXPECT_EQ(audio.device()->masterVolume(), 0.0f);
}

// Opening the sound device costs milliseconds (10 ms on OpenAL's null
// device here), so it waits for a frame that has no other costly work: not
// one that prepares "Main" behind the splash.
TEST(FrameOrder, TheSoundDeviceOpensInAFrameThatPreparesNothing) {
  HeadlessGame run("neon-frame-order-boot", true);
  app::GameApp& game = *run.game;
  engine::HeadlessPlatform& platform = run.platform;
  ASSERT_EQ(run.open(), 0);
  ASSERT_EQ(run.start(), 0);
  int opened = 0;
  app::GameAudio audio([&opened]() -> std::unique_ptr<engine::AudioDevice> {
    ++opened;
    return nullptr;  // no device: the game runs silent
  });
  app::RunLoop loop(game.session(), {platform, nullptr, &audio});
  int preparingFrames = 0;
  for (int frame = 0; frame < 600 && opened == 0; ++frame) {
    ASSERT_TRUE(loop.frame());
    const bool preparing = game.session().engine().preparing();
    if (opened == 1) {
      EXPECT_FALSE(preparing) << "the device opened in frame " << frame << ", which prepared \"Main\"";
    } else if (preparing) {
      ++preparingFrames;
    }
  }
  EXPECT_EQ(opened, 1) << "the device opens once nothing is prepared";
  EXPECT_GT(preparingFrames, 1) << "the boot prepares \"Main\" over several frames";
}

// In the browser the device waits for the player's first tap or key (a
// sound context made before it stays silent, and making one blocks the
// page): asked each frame, it opens in the first frame allowed, once.
TEST(FrameOrder, TheSoundDeviceWaitsUntilItMayOpen) {
  HeadlessGame run("neon-frame-order-gate", false);
  app::GameApp& game = *run.game;
  engine::HeadlessPlatform& platform = run.platform;
  ASSERT_EQ(run.open(), 0);
  ASSERT_EQ(run.start(), 0);
  int opened = 0;
  int asked = 0;
  bool interacted = false;
  app::GameAudio audio([&opened]() -> std::unique_ptr<engine::AudioDevice> {
    ++opened;
    return nullptr;
  });
  audio.openOnlyWhen([&] {
    ++asked;
    return interacted;
  });
  app::RunLoop loop(game.session(), {platform, nullptr, &audio});
  for (int frame = 0; frame < 90; ++frame) ASSERT_TRUE(loop.frame());
  EXPECT_EQ(opened, 0) << "no device before the page allows it, held back for longer than any cost";
  EXPECT_GT(asked, 0);
  interacted = true;
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(loop.frame());
  EXPECT_EQ(opened, 1) << "opened in the first frames allowed, once";
}

}  // namespace
