// The session recording's file format: what the player did (every input
// event handed to the input system) and how long each frame lasted, so a
// replay can play the session again frame for frame. Compact and versioned:
//
//   "NRRC", a version byte, then blocks: varint length, payload, CRC-32 of
//   the payload (4 bytes, little-endian). The first block is the header (a
//   list of text key/value pairs the application chooses), each later block
//   a chunk of frames. A frame is one flags byte (how its length compares
//   with the last frame's, whether the screen changed, whether the player is
//   away, whether input came), then only what changed: the length as a
//   difference in microseconds (or the raw float when it is not a whole
//   number of them), the screen, and the events, positions as differences
//   from the last one when they are whole pixels.
//
// A frame of steady play with no input is one byte. The writer encodes into
// memory and hands out whole blocks, so a file cut off by a crash ends at a
// block's edge or inside the last one; the reader keeps every whole block.
// Depends on engine/input/InputEvent.h and engine/core/Screen.h.
#pragma once

#include "engine/core/Screen.h"
#include "engine/input/InputEvent.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

inline constexpr std::uint8_t kRecordingVersion = 1;
inline constexpr char kRecordingMagic[4] = {'N', 'R', 'R', 'C'};

using RecordingHeader = std::vector<std::pair<std::string, std::string>>;

struct RecordedFrame {
  float delta = 0.0f;  // the frame's length as the game was handed it, seconds
  Screen screen;       // during the frame
  bool playerAway = false;
  std::vector<InputEvent> events;  // handed in during the frame, in order
};

class RecordingWriter {
 public:
  RecordingWriter();
  // The magic, the version and the header block: the file's first bytes.
  std::string begin(const RecordingHeader& header);
  // One frame: the events it got first (addEvent), then endFrame.
  void addEvent(const InputEvent& event);
  void endFrame(float delta, const Screen& screen, bool playerAway);
  // The frames since the last call as one block (empty when there are none).
  std::string takeChunk();
  std::size_t pendingFrames() const { return chunkFrames_; }

 private:
  void putPosition(glm::vec2 position, std::uint8_t& type);

  std::string chunk_;   // frames of the chunk being filled
  std::string events_;  // events of the frame being filled
  std::size_t chunkFrames_ = 0;
  std::size_t frameEvents_ = 0;
  std::uint32_t lastDeltaBits_ = 0;
  bool haveDelta_ = false;
  Screen lastScreen_;
  bool haveScreen_ = false;
  glm::vec2 lastPosition_{0.0f};
};

enum class RecordingFault {
  None,
  NotARecording,  // no magic: some other file
  OtherVersion,   // a version this build cannot read
  Corrupt,        // a block whose check fails or whose contents make no sense
};

struct RecordingRead {
  int version = 0;
  RecordingHeader header;
  std::vector<RecordedFrame> frames;
  RecordingFault fault = RecordingFault::None;
  // Ends inside a block (a session cut off before its last flush); the
  // frames of every whole block are there.
  bool truncated = false;
  // For a fault or a truncation: what is wrong, without the file's name.
  std::string problem;
  bool ok() const { return fault == RecordingFault::None; }
};

RecordingRead readRecording(std::string_view bytes);

// CRC-32 (the zlib polynomial) of `bytes`.
std::uint32_t recordingCrc(std::string_view bytes);

}  // namespace engine
