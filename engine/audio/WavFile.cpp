/*
 * Writes a WAV header field by field and then the samples, with every number going through put16,
 * so the bytes come out low first on any machine. The sizes are worked out from the sample count
 * before the first byte, so the stream never seeks back. A clip goes out as one channel, and a
 * library as one such file per clip.
 */
#include "engine/audio/WavFile.h"

#include "engine/audio/Synth.h"

#include <cstdint>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

// 0x1234 goes out as 0x34, then 0x12.
void put16(std::ofstream& out, std::uint16_t value) {
  const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
  out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xffff));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

std::string writeWavFile(const std::filesystem::path& path, const AudioClip& clip) {
  return writeWavFile(path, clip.floats(), clip.sampleRate, 1);
}

std::string writeWavFile(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                         int channels) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return "Cannot write the sound file " + path.string() + "; check the folder exists.";
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto frameBytes = static_cast<std::uint16_t>(2 * channels);
  out.write("RIFF", 4);
  // This size leaves out its own 4 bytes and the 4 of the tag before it: of the 44 header bytes,
  // 36 remain.
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // integer PCM
  put16(out, static_cast<std::uint16_t>(channels));
  put32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 48000 Hz in stereo gives 48000 * 4 = 192000.
  put32(out, static_cast<std::uint32_t>(sampleRate) * frameBytes);
  put16(out, frameBytes);
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  for (float sample : samples) put16(out, static_cast<std::uint16_t>(synth::toPcm16(sample)));
  if (!out) return "Writing the sound file " + path.string() + " failed; is the disk full?";
  return {};
}

std::string writeClipsAsWav(const ClipLibrary& library, const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "Cannot make the folder " + folder.string() + ": " + error.message();
  // The first failure ends the run; files already written stay.
  for (const auto& [name, clip] : library.entries())
    if (std::string failed = writeWavFile(folder / (name + ".wav"), clip); !failed.empty()) return failed;
  return {};
}

}  // namespace engine
