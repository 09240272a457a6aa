// The music's costs, on a loopback device (no sound card):
//  - launch: how soon after start-up the music is ready while it is composed
//    a slice per frame, and the worst frame of the first 3 s meanwhile;
//  - mixing: the mixer's work per frame with the game's sources and the
//    music streaming through its moving low-pass (target at most 0.1 ms);
//  - size: what the music adds to the install;
//  - levels: the RMS of each sound as the game plays it, and the peak of
//    everything at once at full volume.
#include "app/GameApp.h"
#include "app/GameAudio.h"
#include "bench/HeadlessOptions.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MusicSource.h"
#include "engine/audio/openal/AudioDevice.h"
#include "engine/audio/openal/AudioMixer.h"
#include "engine/effects/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/GameSounds.h"
#include "game/audio/MusicComposer.h"
#include "game/audio/MusicManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
// Samples per channel in one 60 fps frame: 44100 / 60 = 735, with no remainder. Render buffers
// hold twice that, 1470 floats, for interleaved left and right.
constexpr int kFrameSamples = kRate / 60;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Plays level one headless while GameAudio composes the music through its ordinary per-frame mix()
// calls, timing the two halves of each frame apart. Gives up early if the game does not start or
// no loopback device opens.
void launch() {
  const auto dataDir = std::filesystem::temp_directory_path() / "neon-bench-music";
  const auto launched = Clock::now();
  app::GameApp game(headlessLevelOne(dataDir));
  if (game.start() != 0) return;
  std::string error;
  auto device = engine::AudioDevice::openLoopback(kRate, &error);
  if (!device) {
    std::printf("no loopback device: %s\n", error.c_str());
    return;
  }
  // Taken before the factory below hands the device over to GameAudio, because the frame loop
  // still has to pull samples from it. The factory has just this one device to give.
  engine::AudioDevice& output = *device;
  app::GameAudio audio([&device] { return std::move(device); });
  audio.firstFrameShown();
  const double startUp = millisecondsSince(launched);
  std::vector<float> block(2 * kFrameSamples);
  double worst = 0.0, worstGame = 0.0, worstAudio = 0.0, composing = 0.0;
  int worstFrame = 0;
  int readyFrame = -1;
  // Runs at least 180 frames, which is 3 s at 60 fps, and carries on past them until the music is
  // ready. Only the first 180 compete for the worst frame.
  for (int frame = 0; frame < 180 || readyFrame < 0; ++frame) {
    const auto start = Clock::now();
    game.frame();
    const auto afterGame = Clock::now();
    audio.mix(*game.session().scene(), game.session().masterVolume());
    const double audioMs = millisecondsSince(afterGame);
    const double frameMs = millisecondsSince(start);
    // The game and audio shares are stored together with the total, so the printed split belongs
    // to that same frame rather than being two separate maxima.
    if (frame < 180 && frameMs > worst) {
      worst = frameMs;
      worstAudio = audioMs;
      worstGame = frameMs - audioMs;
      worstFrame = frame;
    }
    // Has to come before readyFrame is set, so that the frame which finishes the music is still
    // counted. It adds the whole mix() call.
    if (readyFrame < 0) composing += audioMs;
    if (readyFrame < 0 && audio.musicReady()) readyFrame = frame;
    // Rendered after both times are taken, so it stays out of the frame figures.
    output.renderSamples(block.data(), kFrameSamples);  // OpenAL's own thread in a real run
  }
  // readyFrame counts from zero, so 119 is reported as 120 frames, or 2.00 s on top of the
  // start-up time. The "at most" figure is the slice set in kSoundSlice, not a measured maximum.
  std::printf(
      "music ready %d frames after start-up: %.2f s after launch at 60 fps (start-up %.0f ms); "
      "%.0f ms CPU spent composing, at most %.1f ms a frame\n",
      readyFrame + 1, startUp / 1000.0 + (readyFrame + 1) / 60.0, startUp, composing,
      static_cast<double>(app::kSoundSlice.count()) / 1000.0);
  std::printf(
      "worst frame in the first 3 s: %.2f ms, frame %d (game update %.2f ms + audio and music %.2f ms; "
      "a 60 fps frame is 16.7 ms)\n",
      worst, worstFrame + 1, worstGame, worstAudio);
  std::filesystem::remove_all(dataDir);
}

// Composes the whole track beforehand, so the timed loop holds mixing alone. Prints nothing if the
// loopback device does not open.
void mixing() {
  std::string error;
  auto device = engine::AudioDevice::openLoopback(kRate, &error);
  if (!device) return;
  engine::ClipLibrary clips;
  game::addGameSounds(clips);
  clips.add(game::kMusicClip, game::MusicComposer::composeAll());
  engine::Services services;
  engine::Scene scene("Bench", services);
  scene.createObject("Camera").addComponent<engine::VirtualCamera>();
  std::vector<engine::AudioSource*> sources;
  const char* names[] = {"engine", "tires", "despawn", "shatter", "ui", "end"};
  for (const char* name : names) {
    auto& source = scene.createObject(name).addComponent<engine::AudioSource>();
    source.clip = name;
    // Evaluated before the push below, so it is true at sizes 0 and 1: the engine and the tires
    // loop, the other four play once.
    source.loop = sources.size() < 2;
    source.spatial = false;
    sources.push_back(&source);
  }
  // Thirty more sources make 36, filling indices 6 to 35. They sit in three columns, 10 units
  // apart in depth: cube 4 is at x = 0, z = 40.
  for (int i = 0; i < 30; ++i) {
    auto& cube = scene.createObject("Cube " + std::to_string(i)).addComponent<engine::AudioSource>();
    cube.clip = "collect";
    cube.transform().localPosition = {static_cast<float>(i % 3) - 1.0f, 0.0f, 10.0f * static_cast<float>(i)};
    sources.push_back(&cube);
  }
  auto& music = scene.createObject("Music").addComponent<engine::MusicSource>();
  music.clip = game::kMusicClip;
  music.volume = 0.2f;
  scene.begin();
  for (auto* source : sources) source->play();
  music.play();
  engine::AudioMixer mixer(*device, clips);
  std::vector<float> block(2 * kFrameSamples);
  const int frames = 3000;
  double update = 0.0, render = 0.0;
  for (int frame = 0; frame < frames; ++frame) {
    // The pause's ramps, back and forth, so the filter is always moving.
    const float t = static_cast<float>(frame % 12) / 6.0f;
    // A 12-frame cycle: t runs from 0 to just under 2, falling from 22000 Hz to 500 Hz over six
    // frames and climbing back over the next six. Frames 3 and 9 both give 11250 Hz.
    music.cutoffHz = t < 1.0f ? 22000.0f + (500.0f - 22000.0f) * t : 500.0f + 21500.0f * (t - 1.0f);
    sources[0]->pitch = 0.8f + 0.0003f * static_cast<float>(frame % 3000);
    // Restarts one source every 20 frames, skipping the two loops at indices 0 and 1. Frame 0
    // picks index 2, frame 60 index 5, and frame 680 wraps round to index 2.
    if (frame % 20 == 0) sources[2 + static_cast<std::size_t>(frame / 20) % 34]->play();
    const auto start = Clock::now();
    mixer.update(scene);
    update += millisecondsSince(start);
    const auto renderStart = Clock::now();
    device->renderSamples(block.data(), kFrameSamples);
    render += millisecondsSince(renderStart);
  }
  std::printf(
      "mixing per 60 fps frame, 36 sources and the filtered music: %.4f ms CPU (target <= 0.1 ms); "
      "OpenAL's own mix of the frame, on its thread: %.3f ms\n",
      update / frames, render / frames);
}

// The bytes of code and constant data in an ELF object file.
std::uintmax_t codeBytes(const std::filesystem::path& path) {
  // A file that cannot be opened reads as empty and so counts as 0 bytes.
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An ELF64 header is 64 bytes long, so this size check keeps the header reads below in bounds.
  // Byte 4 equal to 2 means the 64-bit class. The magic is split into two literals because the hex
  // escape would otherwise swallow the E as another digit.
  if (file.size() < 64 ||
      std::memcmp(file.data(),
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      file[4] != 2)
    return 0;
  // Copies a field into the low bytes of a zeroed 64-bit value, which gives the right number when
  // both file and host are little-endian. memcpy also copes with unaligned offsets.
  auto read = [&](std::size_t at, std::size_t bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, file.data() + at, bytes);
    return value;
  };
  // Where the section header table starts, then the size of one entry and how many there are.
  const std::uint64_t sections = read(0x28, 8);
  const std::uint64_t entrySize = read(0x3A, 2), count = read(0x3C, 2);
  std::uintmax_t total = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t at = sections + i * entrySize;
    // A section header is 64 bytes; if the table runs past the end of the file, the sections
    // summed so far are kept.
    if (at + 64 > file.size()) break;
    // Type 1 is a section with contents in the file, so .bss is left out. Flag 2 means allocated
    // and flag 1 writable, which leaves out .data.
    const std::uint64_t type = read(at + 4, 4), flags = read(at + 8, 8), size = read(at + 32, 8);
    // Allocated and not writable: code and read-only data.
    if (type == 1 && (flags & 2) && !(flags & 1)) total += size;
  }
  return total;
}

// Finds the build folder two levels above the binary, so build/bench/bench_music leads to build.
// argv0 must therefore lead to the binary from the current directory. An object file that is
// absent adds 0 to the code size.
void size(const char* argv0) {
  const auto build = std::filesystem::absolute(argv0).parent_path().parent_path();
  const auto folder = build / "game/CMakeFiles/neon_game.dir/audio";
  std::uintmax_t code = 0;
  for (const char* name : {"MusicComposer.cpp.o", "MusicScore.cpp.o", "MusicVoices.cpp.o"})
    code += codeBytes(folder / name);
  const double seconds = static_cast<double>(game::music::kLoopSamples) / kRate;
  // The WAV figure assumes one channel at 2 bytes a sample: a 60 s loop would be 5,292,000 bytes,
  // about 5.0 MB, and 720,000 bytes, about 0.69 MB, at 96 kbit/s.
  std::printf(
      "install size added by the music: 0 bytes of data (composed at start-up) and %.1f KB of code "
      "(this build's objects); as 16-bit WAV it would be %.1f MB, as 96 kbit/s Ogg Vorbis about %.2f MB\n",
      static_cast<double>(code) / 1024.0, seconds * kRate * 2 / 1048576.0, seconds * 96000 / 8 / 1048576.0);
}

// Linear amplitudes, not decibels, taken on left plus right, so a peak above 1 is possible without
// either channel passing 1.
struct Level {
  float rms = 0.0f, loudest = 0.0f, peak = 0.0f;
};

// Finds all three figures in one pass, keeping a running sum of squares over the last 0.1 s. The
// input must not be empty, since the RMS divides by its length.
Level measure(const std::vector<float>& mono) {
  Level level;
  double sum = 0.0, window = 0.0, best = 0.0;
  const std::size_t span = kRate / 10;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    sum += mono[i] * mono[i];
    window += mono[i] * mono[i];
    // Drops the sample that leaves the window: at i = 4410 it removes sample 0, leaving samples 1
    // to 4410.
    if (i >= span) window -= mono[i - span] * mono[i - span];
    best = std::max(best, window);
    level.peak = std::max(level.peak, std::fabs(mono[i]));
  }
  level.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(mono.size())));
  // Always divides by the full 4410 samples, so input shorter than 0.1 s is averaged as if padded
  // with silence.
  level.loudest = static_cast<float>(std::sqrt(std::max(best, 0.0) / span));
  return level;
}

// Builds a fresh scene and mixer for each row of the table, while the device and the clip library
// are shared by all rows.
void levels() {
  std::string error;
  auto device = engine::AudioDevice::openLoopback(kRate, &error);
  if (!device) return;
  engine::ClipLibrary clips;
  game::addGameSounds(clips);
  clips.add(game::kMusicClip, game::MusicComposer::composeAll());
  struct Sound {
    const char* clip;
    float volume, pitch;
    bool loop;
  };
  // As the game plays them: the engine at cruising pitch, the tires at their
  // loudest slide, the music at its full setting.
  const Sound sounds[] = {{"music", game::MusicManager::MUSIC_FACT, 1.0f, true},
                          {"engine", 1.0f, 1.3f, true},
                          {"tires", 0.1f, 1.0f, true},
                          {"collect", 1.0f, 1.2f, false},
                          {"despawn", 1.0f, 1.0f, false},
                          {"shatter", 1.0f, 1.0f, false},
                          {"ui", 1.0f, 1.0f, false},
                          {"end", 1.0f, 1.0f, false},
                          {"everything", 1.0f, 1.0f, false}};
  std::printf("levels (left + right, volume as played): RMS / RMS of the loudest 0.1 s / peak\n");
  for (const Sound& sound : sounds) {
    // "everything" is a marker row, not a clip: it asks for all the other rows at once.
    const bool all = std::strcmp(sound.clip, "everything") == 0;
    engine::Services services;
    engine::Scene scene("Levels", services);
    scene.createObject("Camera").addComponent<engine::VirtualCamera>();
    std::vector<engine::AudioSource*> played;
    engine::MusicSource* music = nullptr;
    for (const Sound& other : sounds) {
      // The marker never becomes a source. A single row keeps only itself, recognised by its
      // address in the table.
      if (std::strcmp(other.clip, "everything") == 0 || (!all && &other != &sound)) continue;
      if (std::strcmp(other.clip, "music") == 0) {
        music = &scene.createObject("Music").addComponent<engine::MusicSource>();
        music->clip = other.clip;
        music->volume = other.volume;
        continue;
      }
      auto& source = scene.createObject(other.clip).addComponent<engine::AudioSource>();
      source.clip = other.clip;
      source.volume = other.volume;
      source.pitch = other.pitch;
      source.loop = other.loop;
      source.spatial = false;
      played.push_back(&source);
    }
    scene.begin();
    for (auto* source : played) source->play();
    if (music) music->play();
    engine::AudioMixer mixer(*device, clips);
    std::vector<float> mono, block(2 * kFrameSamples);
    // 80 s with music, 4 s without. The overall RMS covers the whole span, so silence after a
    // short clip lowers it; the loudest 0.1 s does not suffer from that.
    const int frames = music ? 60 * 80 : 60 * 4;
    for (int frame = 0; frame < frames; ++frame) {
      // Everything at once, over and over: the worst the mix can meet.
      if (all && frame % 45 == 0)
        for (auto* source : played) source->play();
      mixer.update(scene);
      device->renderSamples(block.data(), kFrameSamples);
      // The channels are added, not averaged: 0.3 on both sides is recorded as 0.6.
      for (int i = 0; i < kFrameSamples; ++i) mono.push_back(block[2 * i] + block[2 * i + 1]);
    }
    const Level level = measure(mono);
    std::printf("  %-10s %.4f / %.4f / %.3f\n", sound.clip, level.rms, level.loudest, level.peak);
    // Stopping is followed by one more update so the mixer sees it while the scene and its sources
    // still exist; the next row then uses the same device.
    for (auto* source : played) source->stop();
    if (music) music->stop();
    mixer.update(scene);
  }
}

}  // namespace

int main(int, char** argv) {
  launch();
  mixing();
  size(argv[0]);
  levels();
  return 0;
}
