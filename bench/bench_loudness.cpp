// How loud the game plays: a minute from the start of level 1 at full
// volume (the autopilot drives it to the portal, the player goes on to
// level 2 from the loading screen), mixed by the game's mixer into an
// OpenAL loopback device exactly as a windowed run mixes it for the sound
// card, then read by the loudness meter: integrated loudness (EBU R128)
// and true peak, beside their targets. The same minute is then played with
// the music alone and with the effects alone, to show the balance, and a
// minute in which nobody steers (the car runs off the road and respawns
// again and again, the loudest effect over and over).
//   bench_loudness [--wav FILE] [--gain G]
//     --wav   also writes the whole mix as a WAV file
//     --gain  plays at another bus gain than the game's, to try one
#include "app/GameApp.h"
#include "app/InputScript.h"
#include "app/ScriptedPlatform.h"
#include "bench/HeadlessOptions.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/LoudnessMeter.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/audio/GameSounds.h"
#include "game/audio/MusicComposer.h"
#include "game/vehicle/CarControls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;
constexpr double kSeconds = 60.0;
constexpr double kTargetLow = -20.0, kTargetHigh = -16.0;  // LUFS
constexpr double kPeakCeiling = -1.0;                      // dBTP

// Level 1 ends at about 24 s; the loading screen's button then goes on.
const char* const kScript = "{\"t\": 27.0, \"key\": \"Return\"}\n";

struct Heard {
  double lufs = engine::LoudnessMeter::kSilent, truePeak = 0.0, samplePeak = 0.0;
  std::vector<float> samples;  // interleaved stereo
};

// Which sounds play: without the music clip the music source stays silent,
// without the effects' clips their sources do.
Heard playMinute(bool music, bool effects, bool keep, float busGain, bool autopilot = true) {
  Heard heard;
  std::string error;
  auto device = engine::AudioDevice::openLoopback(kRate, &error);
  if (!device) {
    std::printf("no loopback device: %s\n", error.c_str());
    return heard;
  }
  engine::ClipLibrary clips;
  if (effects) game::addGameSounds(clips);
  if (music) clips.add(game::kMusicClip, game::MusicComposer::composeAll());

  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-loudness";
  app::Options options = headlessLevelOne(dataDir);
  options.autopilot = autopilot;
  engine::InputSystem input(game::defaultInputBindings());
  engine::HeadlessPlatform headless({1280, 720});
  app::GameApp game(options);
  auto script = app::parseInputScript(kScript, "bench", &error);
  app::ScriptedPlatform scripted(headless, script ? *script : app::InputScript{},
                                 [&game] { return game.services().time.time; });
  game.usePlatform(scripted, input);
  if (game.start() != 0) return heard;
  input.setBindings(game::loadInputBindings(options.assetsDir));

  engine::AudioMixer mixer(*device, clips);
  mixer.setBusGain(busGain);  // as GameAudio sets it
  mixer.setFalloff({game::kSoundNearDistance, game::kSoundRolloff, game::kSoundFarDistance});
  engine::LoudnessMeter meter(kRate, 2);
  std::vector<float> block(2 * kFrameSamples);
  const int frames = static_cast<int>(kSeconds * 60.0);
  for (int frame = 0; frame < frames; ++frame) {
    game.frame();
    mixer.setPlayerVolume(game.session().masterVolume());
    mixer.update(*game.session().scene());
    device->renderSamples(block.data(), kFrameSamples);
    meter.add(block.data(), kFrameSamples);
    if (keep) heard.samples.insert(heard.samples.end(), block.begin(), block.end());
  }
  heard.lufs = meter.integratedLufs();
  heard.truePeak = meter.truePeakDb();
  heard.samplePeak = meter.samplePeakDb();
  std::filesystem::remove_all(dataDir);
  return heard;
}

const char* verdict(bool ok) {
  return ok ? "ok" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
  const char* wav = nullptr;
  float gain = game::kMixGain;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--wav") == 0) wav = argv[i + 1];
    if (std::strcmp(argv[i], "--gain") == 0) gain = std::strtof(argv[i + 1], nullptr);
  }

  const Heard all = playMinute(true, true, wav != nullptr, gain);
  std::printf(
      "a minute of level 1 at full volume, music and effects, as mixed for the sound card (bus gain %.2f):\n",
      gain);
  std::printf("  integrated loudness %6.1f LUFS   (target %.0f to %.0f LUFS)   %s\n", all.lufs, kTargetLow,
              kTargetHigh, verdict(all.lufs >= kTargetLow && all.lufs <= kTargetHigh));
  std::printf("  true peak           %6.1f dBTP   (target below %.0f dBTP)      %s\n", all.truePeak,
              kPeakCeiling, verdict(all.truePeak < kPeakCeiling));
  std::printf("  sample peak         %6.1f dBFS\n", all.samplePeak);
  const Heard music = playMinute(true, false, false, gain);
  const Heard effects = playMinute(false, true, false, gain);
  std::printf(
      "  the balance: music alone %.1f LUFS, effects alone %.1f LUFS (true peaks %.1f and %.1f dBTP)\n",
      music.lufs, effects.lufs, music.truePeak, effects.truePeak);
  const Heard respawns = playMinute(true, true, false, gain, false);
  std::printf("a minute of level 1 with nobody steering (respawn after respawn):\n");
  std::printf("  integrated loudness %6.1f LUFS   (target %.0f to %.0f LUFS)   %s\n", respawns.lufs,
              kTargetLow, kTargetHigh, verdict(respawns.lufs >= kTargetLow && respawns.lufs <= kTargetHigh));
  std::printf("  true peak           %6.1f dBTP   (target below %.0f dBTP)      %s\n", respawns.truePeak,
              kPeakCeiling, verdict(respawns.truePeak < kPeakCeiling));
  if (wav) {
    const std::string failed = engine::writeWavFile(wav, all.samples, kRate, 2);
    std::printf("  %s\n", failed.empty() ? (std::string("the mix is in ") + wav).c_str() : failed.c_str());
  }
  return 0;
}
