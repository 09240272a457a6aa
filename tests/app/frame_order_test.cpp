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

TEST(FrameOrder, TheMasterVolumeReachesTheMixerFromTheFirstFrameAndInTheFrameItIsSet) {
  const auto dir = std::filesystem::temp_directory_path() / "neon-frame-order";
  std::filesystem::remove_all(dir);
  app::Options options;
  options.level = 1;
  options.dataDir = (dir / "data").string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  {
    engine::InputSystem input(game::defaultInputBindings());
    engine::HeadlessPlatform platform({1000, 500});
    app::GameApp game(options);
    ASSERT_EQ(game.open(), 0);
    game.store().setFloat("masterVolume", 0.0f);
    game.usePlatform(platform, input);
    ASSERT_EQ(game.start(), 0);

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
    EXPECT_EQ(audio.device()->masterVolume(), 0.0f)
        << "the stored master volume from the mixer's first frame";

    // Nothing else is loud yet, so the listener's gain is the setting times
    // the bus gain, with no peak guard holding it back.
    game::MusicManager::instance->setMaster(0.2f);
    ASSERT_TRUE(loop.frame());
    EXPECT_NEAR(audio.device()->masterVolume(), 0.2f * game::kMixGain, 1e-4f) << "the frame it was set in";
    game::MusicManager::instance->setMaster(0.0f);
    ASSERT_TRUE(loop.frame());
    EXPECT_EQ(audio.device()->masterVolume(), 0.0f);
  }
  std::filesystem::remove_all(dir);
}

// Opening the sound device costs milliseconds (10 ms on OpenAL's null
// device here), so it waits for a frame that has no other costly work: not
// one that prepares "Main" behind the splash.
TEST(FrameOrder, TheSoundDeviceOpensInAFrameThatPreparesNothing) {
  const auto dir = std::filesystem::temp_directory_path() / "neon-frame-order-boot";
  std::filesystem::remove_all(dir);
  app::Options options;
  options.boot = true;
  options.dataDir = (dir / "data").string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  {
    engine::InputSystem input(game::defaultInputBindings());
    engine::HeadlessPlatform platform({1000, 500});
    app::GameApp game(options);
    ASSERT_EQ(game.open(), 0);
    game.usePlatform(platform, input);
    ASSERT_EQ(game.start(), 0);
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
  std::filesystem::remove_all(dir);
}

// In the browser the device waits for the player's first tap or key (a
// sound context made before it stays silent, and making one blocks the
// page): asked each frame, it opens in the first frame allowed, once.
TEST(FrameOrder, TheSoundDeviceWaitsUntilItMayOpen) {
  const auto dir = std::filesystem::temp_directory_path() / "neon-frame-order-gate";
  std::filesystem::remove_all(dir);
  app::Options options;
  options.level = 1;
  options.dataDir = (dir / "data").string();
  options.assetsDir = std::string(NEON_SOURCE_DIR) + "/assets";
  {
    engine::InputSystem input(game::defaultInputBindings());
    engine::HeadlessPlatform platform({1000, 500});
    app::GameApp game(options);
    ASSERT_EQ(game.open(), 0);
    game.usePlatform(platform, input);
    ASSERT_EQ(game.start(), 0);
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
  std::filesystem::remove_all(dir);
}

}  // namespace
