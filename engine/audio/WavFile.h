// Writes clips as 16-bit mono WAV files, to listen to the synthesized sounds
// in any player, and rendered mixes as interleaved ones. Standard library
// only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLibrary.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Returns an empty string, or one line saying what went wrong.
std::string writeWavFile(const std::filesystem::path& path, const AudioClip& clip);
// `samples` interleaved, `channels` to a frame.
std::string writeWavFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                         int channels);
// Writes <folder>/<name>.wav for every clip, making the folder if needed.
std::string writeClipsAsWav(const ClipLibrary& library, const std::filesystem::path& folder);

}  // namespace engine
