// The session recording's format: every event kind and frame field comes
// back as written, a seeded random session round-trips exactly, steady
// frames cost a byte, and a cut-off, damaged or foreign file is told apart.
#include "engine/input/InputRecording.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Writes input sessions with RecordingWriter, reads them back with readRecording and compares the
// two frame by frame. encode() keeps the writer's call order: begin once, then for each frame its
// events followed by endFrame, with chunks taken as frames pile up. sameFrame and sameEvent
// compare without tolerance. Further tests bound the size of the output, then cut, alter or
// hand-build the bytes to check what the reader reports. The trait declared here tells the random
// test which events have a position to vary.
template <class T, class = void>
struct HasPosition : std::false_type {};
template <class T>
struct HasPosition<T, std::void_t<decltype(std::declval<T>().position)>> : std::true_type {};

bool sameEvent(const InputEvent& a, const InputEvent& b) {
  // Past this point both hold the same alternative, so the std::get below cannot throw.
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using E = std::decay_t<decltype(x)>;
        const E& y = std::get<E>(b);
        return [&] {
          if constexpr (std::is_same_v<E, KeyDown> || std::is_same_v<E, KeyUp>) return x.key == y.key;
          if constexpr (std::is_same_v<E, MouseButtonDown> || std::is_same_v<E, MouseButtonUp>)
            return x.button == y.button && x.position == y.position;
          if constexpr (std::is_same_v<E, MouseMove>) return x.position == y.position;
          if constexpr (std::is_same_v<E, MouseWheel>)
            return x.position == y.position && x.notches == y.notches;
          if constexpr (std::is_same_v<E, TouchDown> || std::is_same_v<E, TouchMove> ||
                        std::is_same_v<E, TouchUp>)
            return x.fingerId == y.fingerId && x.position == y.position;
          if constexpr (std::is_same_v<E, GamepadConnected>)
            return x.deviceId == y.deviceId && x.name == y.name;
          if constexpr (std::is_same_v<E, GamepadDisconnected>) return x.deviceId == y.deviceId;
          if constexpr (std::is_same_v<E, GamepadAxisMoved>)
            return x.deviceId == y.deviceId && x.axis == y.axis && x.value == y.value;
          if constexpr (std::is_same_v<E, GamepadButtonDown> || std::is_same_v<E, GamepadButtonUp>)
            return x.deviceId == y.deviceId && x.button == y.button;
          // Reached only by a type with no branch above, so a new event kind fails the comparison
          // until it is added here.
          return false;
        }();
      },
      a);
}

bool sameFrame(const RecordedFrame& a, const RecordedFrame& b) {
  // Compares bits rather than values, so 0.0 and -0.0 count as different and a delta that is off
  // in its last bit fails.
  if (std::memcmp(&a.delta, &b.delta, sizeof a.delta) != 0) {
    ADD_FAILURE() << "delta " << a.delta << " against " << b.delta;
    return false;
  }
  if (a.screen.width != b.screen.width || a.screen.height != b.screen.height) return false;
  if (std::memcmp(&a.screen.safeArea, &b.screen.safeArea, sizeof a.screen.safeArea) != 0) return false;
  if (a.playerAway != b.playerAway || a.events.size() != b.events.size()) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i)
    if (!sameEvent(a.events[i], b.events[i])) {
      ADD_FAILURE() << "event " << i << " of kind " << a.events[i].index() << " differs";
      return false;
    }
  return true;
}

std::string encode(const RecordingHeader& header, const std::vector<RecordedFrame>& frames,
                   std::size_t framesPerChunk = 60) {
  RecordingWriter writer;
  std::string out = writer.begin(header);
  for (const RecordedFrame& frame : frames) {
    for (const InputEvent& event : frame.events) writer.addEvent(event);
    // endFrame closes the frame over the events added since the previous one, so it has to follow
    // them.
    writer.endFrame(frame.delta, frame.screen, frame.playerAway);
    if (writer.pendingFrames() >= framesPerChunk) out += writer.takeChunk();
  }
  return out + writer.takeChunk();
}

// The values include negative ids and coordinates, a finger id of 2^40 that needs more than 32
// bits, and fractional positions. The random test draws from this list too, so a new event kind
// belongs here as well as in sameEvent.
std::vector<InputEvent> everyKind() {
  return {KeyDown{Key::F12},
          KeyUp{Key::A},
          MouseButtonDown{MouseButton::Right, {640, 360}},
          MouseButtonUp{MouseButton::Left, {0.5f, 7.25f}},
          MouseMove{{-3, 100000}},
          MouseWheel{{10, 20}, -1.5f},
          TouchDown{-7, {12.5f, 99}},
          TouchMove{1LL << 40, {13, 98}},
          TouchUp{0, {13, 98}},
          GamepadConnected{1000, "Scripted gamepad"},
          GamepadDisconnected{-2},
          GamepadAxisMoved{3, GamepadAxis::RightTrigger, 0.333f},
          GamepadButtonDown{3, GamepadButton::DpadRight},
          GamepadButtonUp{3, GamepadButton::South}};
}

TEST(InputRecording, EveryEventKindAndFrameFieldComesBack) {
  std::vector<RecordedFrame> frames(3);
  frames[0].delta = 1.0f / 60.0f;
  frames[0].events = everyKind();
  frames[1].delta = 0.016949f;  // whole microseconds
  frames[1].screen = {720, 1280, {0, 47, 0, 34}};
  frames[1].playerAway = true;
  // Screen and playerAway are back to what frame 0 had, so undoing a change must survive the round
  // trip too.
  frames[2].delta = 0.0f;
  const RecordingHeader header = {{"hard", "1"}, {"store.int.maxLevel", "4"}, {"", ""}};
  const RecordingRead read = readRecording(encode(header, frames));
  ASSERT_TRUE(read.ok()) << read.problem;
  EXPECT_FALSE(read.truncated);
  EXPECT_EQ(read.header, header);
  ASSERT_EQ(read.frames.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(sameFrame(read.frames[i], frames[i])) << i;
}

TEST(InputRecording, ASeededRandomSessionRoundTripsExactly) {
  // The fixed seed makes a failure repeatable with the same standard library; the distribution's
  // output can differ between libraries.
  std::mt19937 random(20261230);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const std::vector<InputEvent> kinds = everyKind();
  std::vector<RecordedFrame> frames(5000);
  // Kept outside the loop so that a size lasts until the next change, which comes about once in a
  // hundred frames.
  Screen screen;
  for (RecordedFrame& frame : frames) {
    const float pick = unit(random);
    // About half the frames are a steady 1/60 s, three in ten a whole number of microseconds from
    // 16000 to 17999, and the rest anything up to 0.4 s. A pick of 0.65 and a remainder of 500
    // give 16500 / 1e6 = 0.0165 s.
    frame.delta = pick < 0.5f   ? 1.0f / 60.0f
                  : pick < 0.8f ? static_cast<float>(16000 + random() % 2000) / 1e6f
                                : unit(random) * 0.4f;
    if (unit(random) < 0.01f)
      screen = {static_cast<int>(64 + random() % 4000), static_cast<int>(64 + random() % 4000)};
    frame.screen = screen;
    frame.playerAway = unit(random) < 0.05f;
    const int events = unit(random) < 0.7f ? 0 : static_cast<int>(random() % 5);
    for (int i = 0; i < events; ++i) {
      InputEvent event = kinds[random() % kinds.size()];
      std::visit(
          [&](auto& e) {
            if constexpr (HasPosition<std::decay_t<decltype(e)>>::value) {
              const bool whole = unit(random) < 0.6f;
              e.position =
                  whole ? glm::vec2{static_cast<float>(random() % 2000), static_cast<float>(random() % 2000)}
                        : glm::vec2{unit(random) * 1000, unit(random) * 1000};
            }
          },
          event);
      frame.events.push_back(event);
    }
  }
  // 37 does not divide 5000: 135 full chunks leave 5 frames for the last, shorter one.
  const RecordingRead read = readRecording(encode({}, frames, 37));
  ASSERT_TRUE(read.ok()) << read.problem;
  ASSERT_EQ(read.frames.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i)
    ASSERT_TRUE(sameFrame(read.frames[i], frames[i])) << "frame " << i;
}

TEST(InputRecording, SteadyFramesCostAByteAndPacedOnesAtMostThree) {
  RecordingWriter writer;
  writer.begin({});
  for (int i = 0; i < 600; ++i) writer.endFrame(1.0f / 60.0f, Screen{}, false);
  const std::size_t steady = writer.takeChunk().size();
  EXPECT_LE(steady, 600u + 40u) << "the first frame carries the screen and a raw length";
  std::mt19937 random(7);
  // The times lie between 16400 and 16899 microseconds, so neighbouring frames in this run differ
  // by at most 499.
  for (int i = 0; i < 600; ++i)
    writer.endFrame(static_cast<float>(16400 + random() % 500) / 1e6f, Screen{}, false);
  EXPECT_LE(writer.takeChunk().size(), 3u * 600u + 12u) << "a flags byte and a difference of under 8 ms";
}

TEST(InputRecording, ACutOffFileKeepsItsWholeBlocks) {
  std::vector<RecordedFrame> frames(120);
  for (auto& frame : frames) frame.delta = 1.0f / 60.0f;
  const std::string bytes = encode({{"k", "v"}}, frames, 60);
  const RecordingRead whole = readRecording(bytes);
  ASSERT_TRUE(whole.ok());
  // Cuts of 1 to 57 bytes stay inside the second block, whose 60 frames take about a byte each.
  // The first block is untouched, and the loss shows in truncated and problem while ok() still
  // holds.
  for (std::size_t cut = 1; cut < 60; cut += 7) {
    const RecordingRead read = readRecording(std::string_view(bytes).substr(0, bytes.size() - cut));
    ASSERT_TRUE(read.ok()) << read.problem;
    EXPECT_TRUE(read.truncated);
    EXPECT_EQ(read.frames.size(), 60u) << "the first second is whole";
    EXPECT_NE(read.problem.find("cut off"), std::string::npos);
  }
}

TEST(InputRecording, DamagedForeignAndOtherVersionFilesAreToldApart) {
  std::vector<RecordedFrame> frames(10);
  for (auto& frame : frames) frame.delta = 1.0f / 60.0f;
  const std::string good = encode({{"k", "v"}}, frames);
  struct Case {
    const char* name;
    std::string bytes;
    RecordingFault fault;
    const char* says;
  };
  std::string flipped = good;
  // The last four bytes are the block's checksum, so the sixth from the end lies in the payload,
  // which then no longer matches the stored checksum.
  flipped[flipped.size() - 6] ^= 0x10;
  std::string newer = good;
  // Byte 4 holds the version. The expected text says version 2, which goes with a
  // kRecordingVersion of 1 and has to change with it.
  newer[4] = static_cast<char>(kRecordingVersion + 1);
  const Case cases[] = {
      {"empty", "", RecordingFault::NotARecording, "not a session recording"},
      {"text", "{\"t\": 1}\n", RecordingFault::NotARecording, "not a session recording"},
      {"newer", newer, RecordingFault::OtherVersion, "version 2"},
      {"flipped bit", flipped, RecordingFault::Corrupt, "fails its check"},
      {"header cut", good.substr(0, 8), RecordingFault::Corrupt, "header"},
  };
  for (const Case& c : cases) {
    const RecordingRead read = readRecording(c.bytes);
    EXPECT_EQ(read.fault, c.fault) << c.name;
    EXPECT_NE(read.problem.find(c.says), std::string::npos) << c.name << ": " << read.problem;
    EXPECT_TRUE(read.frames.empty()) << c.name;
  }
}

TEST(InputRecording, ACheckedBlockWithNonsenseInsideIsDamage) {
  // A well-formed block whose frame count promises more than it holds.
  std::string bytes = RecordingWriter().begin({});
  // The length is given because the string would otherwise end at the zero byte.
  const std::string payload("\x05\x00", 2);
  bytes.push_back(static_cast<char>(payload.size()));
  bytes += payload;
  // A correct checksum gets the block past that check, so the fault has to come from reading the
  // contents.
  const std::uint32_t crc = recordingCrc(payload);
  // Least significant byte first: 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((crc >> (8 * i)) & 0xff));
  const RecordingRead read = readRecording(bytes);
  EXPECT_EQ(read.fault, RecordingFault::Corrupt);
}

}  // namespace
