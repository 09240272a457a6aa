// A session recording (--replay FILE): the reader never crashes, a fault
// keeps no frames, and what it reads writes back to the same frames.
#include "engine/input/InputRecording.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Reads the input as a recording, writes its header and frames out again, reads that text back and
// traps if the two readings differ. Rejected input ends the run early, once it is known to have
// left no frames.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const engine::RecordingRead read =
      engine::readRecording(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.ok() && !read.frames.empty()) __builtin_trap();
  if (!read.ok()) return 0;
  engine::RecordingWriter writer;
  std::string again = writer.begin(read.header);
  for (const engine::RecordedFrame& frame : read.frames) {
    for (const engine::InputEvent& event : frame.events) writer.addEvent(event);
    writer.endFrame(frame.delta, frame.screen, frame.playerAway);
  }
  again += writer.takeChunk();
  const engine::RecordingRead back = engine::readRecording(again);
  // A truncated first reading is let through, but what the writer produced must read back whole.
  // Equal frame counts also keep back.frames[i] below in range.
  if (!back.ok() || back.truncated || back.frames.size() != read.frames.size() || back.header != read.header)
    __builtin_trap();
  for (std::size_t i = 0; i < read.frames.size(); ++i) {
    const engine::RecordedFrame& a = read.frames[i];
    const engine::RecordedFrame& b = back.frames[i];
    // Comparing the bytes of delta demands the exact same float: a NaN matches itself, while 0.0
    // and -0.0 differ.
    if (std::memcmp(&a.delta, &b.delta, sizeof a.delta) != 0 || a.events.size() != b.events.size() ||
        a.playerAway != b.playerAway || a.screen.width != b.screen.width ||
        a.screen.height != b.screen.height)
      __builtin_trap();
    // Only the kind of each event is compared, not its contents.
    for (std::size_t e = 0; e < a.events.size(); ++e)
      if (a.events[e].index() != b.events[e].index()) __builtin_trap();
  }
  return 0;
}
