// Writes the game's synthesized sounds and its music as WAV files, for
// listening to them outside the game while tuning their designs in
// game/audio/GameSounds.cpp and game/audio/MusicScore.cpp.
//   dump_clips [folder]   (default: ./clips)
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/WavFile.h"
#include "game/audio/GameSounds.h"
#include "game/audio/MusicComposer.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "clips";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  engine::ClipLibrary clips;
  game::addGameSounds(clips);
  clips.add(game::kMusicClip, game::MusicComposer::composeAll());
  if (const std::string error = engine::writeClipsAsWav(clips, folder); !error.empty()) {
    std::fprintf(stderr, "dump_clips: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [name, clip] : clips.entries())
    std::printf("%s/%s.wav  %.2f s\n", folder.string().c_str(), name.c_str(), clip.seconds());
  return 0;
}
