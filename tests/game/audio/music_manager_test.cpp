/*
 * Runs the music settings and the pause and resume ramps inside a whole game session. Settings are
 * written to the session's store before it loads, and the tests then read what the manager and its
 * music source ended up with. The ramps are stepped by exact frame counts, because their values
 * depend on how many frames have run. Manager, source and the VHS flag are reached through
 * statics, so a test that needs several sessions replaces one with the next.
 */
#include "support/GameWorld.h"

#include "engine/audio/MusicSource.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/audio/MusicManager.h"
#include "game/render/VHSFeature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using game::MusicManager;
using testing_support::GameWorld;
using testing_support::straightLevel;

struct MusicSettings : ::testing::Test {
  // Built but not yet loaded, so a test can still fill the store before the settings are read.
  std::unique_ptr<GameWorld> made =
      std::make_unique<GameWorld>(std::vector<game::LevelData>{straightLevel("Level 1")});
  // A new session in place of the last (one runs at a time).
  GameWorld& fresh() {
    // Destroys the old session first. Assigning alone would build the new one while the old one
    // still ran.
    made.reset();
    made = std::make_unique<GameWorld>(std::vector<game::LevelData>{straightLevel("Level 1")});
    return *made;
  }
  void start() {
    made->load();
    made->seconds(5);  // past the level's opening transition, which sets the cutoff too
  }
  MusicManager& manager() { return *MusicManager::instance; }
  engine::MusicSource& source() { return *manager().music; }
  float globalVolume() { return manager().masterVolume(); }
};

TEST_F(MusicSettings, AFirstStartPlaysAtFullVolumeWithAFifthForTheMusicAndTheVhsOn) {
  // The flag is static and may carry over from another test. Starting from false shows that
  // loading switched it on.
  game::VHSFeature::isEnabled = false;
  start();
  EXPECT_EQ(globalVolume(), 1.0f);
  EXPECT_FLOAT_EQ(source().volume, 0.2f);
  EXPECT_TRUE(source().isPlaying());
  EXPECT_TRUE(game::VHSFeature::isEnabled);
}

TEST_F(MusicSettings, TheStoredSettingsApplyAndOnlyAStoredOneIsVhsOn) {
  struct Case {
    int vhs;
    bool on;
  };
  // Only 1 means on: 2 and -1 count as off, not as true.
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    GameWorld& w = fresh();
    w.store().setFloat("masterVolume", 0.4f);
    w.store().setFloat("maxMusicVolume", 0.5f);
    w.store().setInt("vhs", c.vhs);
    w.load();
    EXPECT_EQ(game::VHSFeature::isEnabled, c.on) << c.vhs;
    EXPECT_FLOAT_EQ(MusicManager::instance->masterVolume(), 0.4f);
    // The stored 0.5 is scaled by a fifth to 0.1. The master volume is not multiplied in, or this
    // would be 0.04.
    EXPECT_FLOAT_EQ(MusicManager::instance->music->volume, 0.1f);
  }
}

// Read back from the cutoff: 500 Hz is t = 1 of a pause from the open filter.
float pauseT(float cutoff) {
  // Inverts the cutoff's linear ramp: 22000 Hz gives 0, 11250 Hz gives 0.5 and 500 Hz gives 1.
  return (22000.0f - cutoff) / (22000.0f - 500.0f);
}

TEST_F(MusicSettings, ARampAppliesZeroToFiveSixthsOverSixFramesAndNoFinalStep) {
  start();
  ASSERT_EQ(source().cutoffHz, 22000.0f);
  const float full = manager().maxMusicVol;
  std::vector<float> ts;
  MusicManager::pauseMusic();
  ts.push_back(pauseT(source().cutoffHz));  // in the frame it starts
  for (int frame = 0; frame < 8; ++frame) {
    made->frames(1);
    ts.push_back(pauseT(source().cutoffHz));
  }
  // The sixth frame ends the ramp without writing t = 1, so the cutoff rests at 22000 - 21500 *
  // 5/6, about 4083 Hz, and never reaches 500 Hz.
  const float expected[] = {0,        1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f,
                            5 / 6.0f, 5 / 6.0f, 5 / 6.0f, 5 / 6.0f};
  for (std::size_t i = 0; i < ts.size(); ++i) EXPECT_NEAR(ts[i], expected[i], 1e-4f) << "frame " << i;
  // The same 5/6 leaves the volume at 1 - 0.9 * 5/6, a quarter of full, not the tenth it was
  // heading for.
  EXPECT_NEAR(source().volume, full + (0.1f * full - full) * 5 / 6.0f, 1e-6f);

  // Later, a resume: the volume from a tenth up to 0.85 of full, the cutoff
  // from where it is towards 22000 Hz, both a sixth short.
  made->seconds(1);
  const float paused = source().cutoffHz;
  MusicManager::resumeMusic();
  // The volume does not start from where the pause left it: it drops from a quarter of full to a
  // tenth at once, then climbs to 0.1 + 0.9 * 5/6 = 0.85.
  EXPECT_NEAR(source().volume, 0.1f * full, 1e-6f) << "t = 0 at once";
  made->seconds(1);
  EXPECT_NEAR(source().volume, 0.85f * full, 1e-6f);
  // The cutoff does start from where it was: from about 4083 Hz it rises to about 19014 Hz.
  EXPECT_NEAR(source().cutoffHz, paused + (22000.0f - paused) * 5 / 6.0f, 0.5f);
  EXPECT_LT(source().cutoffHz, 22000.0f);
  EXPECT_EQ(made->scene().routines().count(), 0u) << "both ramps have ended";
}

TEST_F(MusicSettings, ARampOfNoLengthEndsAtOnceAndChangesNothing) {
  start();
  for (const float duration : {0.0f, -0.5f}) {
    manager().pauseAnimationDuration = duration;
    const float volume = source().volume, cutoff = source().cutoffHz;
    // Even the t = 0 write is left out. A resume that made it would drop the volume to a tenth of
    // full.
    MusicManager::pauseMusic();
    MusicManager::resumeMusic();
    made->frames(1);
    EXPECT_EQ(source().volume, volume) << duration;
    EXPECT_EQ(source().cutoffHz, cutoff) << duration;
    EXPECT_EQ(made->scene().routines().count(), 0u) << duration;
  }
}

TEST_F(MusicSettings, AResumeDoesNotStopAPauseStillRunning) {
  start();
  MusicManager::pauseMusic();
  made->frames(2);
  MusicManager::resumeMusic();
  EXPECT_EQ(made->scene().routines().count(), 2u);
  // Two frames before the resume and four after make the pause's six. The resume has then had only
  // four and is still running.
  made->frames(4);
  EXPECT_EQ(made->scene().routines().count(), 1u) << "the pause ran its six frames";
  made->frames(3);
  EXPECT_EQ(made->scene().routines().count(), 0u);
  EXPECT_NEAR(source().volume, 0.85f * manager().maxMusicVol, 1e-6f) << "the resume wrote last";
}

TEST_F(MusicSettings, SetMusicWhilePausedSetsTheFullVolumeAtOnceAndStoresTheSetting) {
  start();
  MusicManager::pauseMusic();
  made->seconds(1);
  ASSERT_LT(source().volume, 0.05f);
  manager().setMusic(0.5f);
  // The setting of 0.5 plays as 0.1, the full scaled volume and not the paused one, while the
  // store keeps the unscaled 0.5.
  EXPECT_FLOAT_EQ(source().volume, 0.1f);
  EXPECT_FLOAT_EQ(manager().maxMusicVol, 0.1f);
  EXPECT_FLOAT_EQ(made->store().getFloat("maxMusicVolume", -1.0f), 0.5f);
}

TEST_F(MusicSettings, MasterVolumeIsTheGlobalVolumeAndResumeSoundRestoresTheStoredOne) {
  start();
  manager().setMaster(0.3f);
  EXPECT_FLOAT_EQ(globalVolume(), 0.3f);
  EXPECT_FLOAT_EQ(made->store().getFloat("masterVolume", -1.0f), 0.3f);
  // Written past the manager, so the stored and the played volume differ until resumeSound reads
  // the store again.
  made->store().setFloat("masterVolume", 0.7f);
  EXPECT_FLOAT_EQ(globalVolume(), 0.3f) << "the played volume is the manager's, not read back from the store";
  MusicManager::resumeSound();
  EXPECT_FLOAT_EQ(globalVolume(), 0.7f);
  manager().setVHS(false);
  EXPECT_FALSE(game::VHSFeature::isEnabled);
  EXPECT_EQ(made->store().getInt("vhs", -1), 0);
}

TEST_F(MusicSettings, TheFilterIsTheMusicSourcesOwn) {
  start();
  MusicManager::setFilter(1234.0f);
  EXPECT_EQ(source().cutoffHz, 1234.0f);
}

// A broken save or a bad value: one line, played clamped (or as before, for
// not a number), and nothing stored is changed.
TEST_F(MusicSettings, AVolumeOutsideZeroToOneOrNotANumberIsClampedForPlayAndNotStored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float stored, playedMaster, playedMusic;
  };
  // Not a number plays like a first start, at 1 and 0.2. The other two are clamped to 0 or 1
  // before the music's fifth is applied.
  for (const Case c : {Case{1.7f, 1.0f, 0.2f}, Case{-0.2f, 0.0f, 0.0f}, Case{nan, 1.0f, 0.2f}}) {
    GameWorld& w = fresh();
    w.store().setFloat("masterVolume", c.stored);
    w.store().setFloat("maxMusicVolume", c.stored);
    engine::LogCapture log;
    w.load();
    // One error for each of the two bad keys.
    EXPECT_EQ(log.errors().size(), 2u) << c.stored;
    EXPECT_FLOAT_EQ(MusicManager::instance->masterVolume(), c.playedMaster) << c.stored;
    EXPECT_FLOAT_EQ(MusicManager::instance->music->volume, c.playedMusic) << c.stored;
    const float kept = w.store().getFloat("masterVolume", 0.5f);
    // Not a number never equals itself, so that case needs isnan on both sides.
    EXPECT_TRUE(std::isnan(c.stored) ? std::isnan(kept) : kept == c.stored) << "the store is left as it was";
  }
  GameWorld& w = fresh();
  w.load();
  w.seconds(1);
  manager().setMaster(0.6f);
  engine::LogCapture log;
  manager().setMaster(nan);
  manager().setMusic(3.0f);
  EXPECT_EQ(log.errors().size(), 2u);
  EXPECT_FLOAT_EQ(manager().masterVolume(), 0.6f) << "not a number keeps what plays";
  EXPECT_FLOAT_EQ(source().volume, 0.2f) << "clamped to 1";
  EXPECT_FLOAT_EQ(w.store().getFloat("masterVolume", -1.0f), 0.6f);
  // This session's store never held the key, so reading back the default shows that the refused
  // 3.0 was not written.
  EXPECT_EQ(w.store().getFloat("maxMusicVolume", -1.0f), -1.0f);
}

}  // namespace
