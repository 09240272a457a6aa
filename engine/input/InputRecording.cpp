/*
 * Turns frames of input into a compact byte stream and back. The writer gathers a frame's events,
 * closes the frame with a flags byte plus whatever changed, and wraps waiting frames in a
 * length-prefixed, CRC-checked block. The reader walks the blocks in order, checks each CRC before
 * decoding, and rebuilds the frames. Both sides carry the last delta, screen and whole-pixel
 * position across blocks, so blocks must be read in the order they were taken, with none left out.
 * Writes and reads mirror each other field by field and must change together.
 */
#include "engine/input/InputRecording.h"

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine {
namespace {

// Frame flags.
constexpr std::uint8_t kDeltaSame = 0;
constexpr std::uint8_t kDeltaMicros = 1;
constexpr std::uint8_t kDeltaRaw = 2;
// The low two bits are one number, not separate flags; readChunk refuses 3. Same is 0, so a frame
// with nothing new is a single zero byte.
constexpr std::uint8_t kDeltaMask = 3;
constexpr std::uint8_t kScreenChanged = 1 << 2;
constexpr std::uint8_t kAway = 1 << 3;
constexpr std::uint8_t kHasEvents = 1 << 4;
constexpr std::uint8_t kKnownFlags = kDeltaMask | kScreenChanged | kAway | kHasEvents;
// Event type byte: the event's kind, and whether its position is raw.
constexpr std::uint8_t kRawPosition = 0x80;
// Room for 32 kinds below the raw bit: a mouse move, index 4, is 0x04 with differences and 0x84
// with raw floats.
constexpr std::uint8_t kKindMask = 0x1f;
constexpr float kWholePixelLimit = 16777216.0f;  // floats hold whole numbers exactly below this

// Seven bits a byte, lowest first, the top bit set on all but the last: 300 becomes 0xac 0x02, and
// 0 still takes one byte.
void putVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Folds the sign into the lowest bit, so small differences of either sign stay short as varints:
// 0, -1, 1, -2 become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

std::uint32_t floatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float bitsFloat(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void putFloat(std::string& out, float value) {
  put32(out, floatBits(value));
}

void putString(std::string& out, std::string_view text) {
  putVarint(out, text.size());
  out.append(text);
}

// The CRC covers the payload alone, not the length before it.
std::string block(std::string_view payload) {
  std::string out;
  out.reserve(payload.size() + 9);
  putVarint(out, payload.size());
  out.append(payload);
  put32(out, recordingCrc(payload));
  return out;
}

// A frame's length as whole microseconds, when the float is exactly that.
bool wholeMicros(float delta, std::int64_t& micros) {
  const double scaled = static_cast<double>(delta) * 1e6;
  // Written as a negation so NaN is refused too, before it reaches llround.
  if (!(scaled >= 0.0 && scaled < 1e12)) return false;
  micros = static_cast<std::int64_t>(std::llround(scaled));
  // The way back must give the same float, by the same arithmetic as microsToDelta. 0.016f gives
  // 16000 and passes; 1/60 rounds to 16667, which is another float, so it is stored raw.
  return static_cast<float>(static_cast<double>(micros) / 1e6) == delta;
}

float microsToDelta(std::int64_t micros) {
  return static_cast<float>(static_cast<double>(micros) / 1e6);
}

bool wholePixels(glm::vec2 p) {
  // NaN and infinity fail the size tests, so putPosition casts only finite whole numbers to
  // integers.
  return std::abs(p.x) < kWholePixelLimit && std::abs(p.y) < kWholePixelLimit && std::floor(p.x) == p.x &&
         std::floor(p.y) == p.y;
}

template <class T, class = void>
struct HasPosition : std::false_type {};
template <class T>
struct HasPosition<T, std::void_t<decltype(std::declval<T>().position)>> : std::true_type {};

// Reads what the writer wrote; any step past the end or out of range makes it fail.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool failed() const { return failed_; }
  bool atEnd() const { return at_ >= bytes_.size(); }
  std::size_t left() const { return bytes_.size() - at_; }

  // Gives 0 at the end instead of reading past it. A failure is never cleared, so callers may read
  // several fields and check once.
  std::uint8_t byte() {
    if (at_ >= bytes_.size()) return fail(), 0;
    return static_cast<std::uint8_t>(bytes_[at_++]);
  }
  std::uint64_t varint() {
    std::uint64_t value = 0;
    // At most ten bytes, shifts 0 to 63; a tenth that still asks for more is a failure.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = byte();
      if (failed_) return 0;
      value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return value;
    }
    fail();
    return 0;
  }
  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return value;
  }
  float f32() {
    const float value = bitsFloat(u32());
    // NaN would slip past a test such as delta < 0, so it is marked here; the value is still
    // returned and callers must look at failed().
    if (!std::isfinite(value)) fail();
    return value;
  }
  std::string_view take(std::uint64_t count) {
    // Compared with what is left before at_ moves, so a huge count cannot overflow it. The result
    // is a view into the caller's bytes and lives no longer than they do.
    if (count > left()) return fail(), std::string_view();
    const std::string_view part = bytes_.substr(at_, static_cast<std::size_t>(count));
    at_ += static_cast<std::size_t>(count);
    return part;
  }
  void fail() { failed_ = true; }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// The variant's index is the kind written to the stream, so reordering InputEvent's types changes
// what existing recordings mean. The same goes for the enums, whose values are written as bytes.
constexpr std::size_t kEventKinds = std::variant_size_v<InputEvent>;
// A frame holds at most this many events: far above any player (the
// scripted platform hands over 256 a frame), low enough to refuse a
// corrupt count before it allocates.
constexpr std::uint64_t kMaxEventsPerFrame = 4096;
constexpr std::uint64_t kMaxHeaderEntries = 4096;

// Turns a run-time index into the event type at that index, one comparison per step, since
// in_place_index needs a compile-time number. Past the last kind it would give the first type;
// readEvent checks the kind beforehand.
template <std::size_t I>
InputEvent makeKind(std::size_t kind) {
  if constexpr (I < kEventKinds) {
    if (kind == I) return InputEvent(std::in_place_index<I>);
    return makeKind<I + 1>(kind);
  } else {
    return InputEvent{};
  }
}

}  // namespace

std::uint32_t recordingCrc(std::string_view bytes) {
  // Built on the first call and kept. Entry i is byte i carried through eight bit steps, so the
  // loop over the input takes a whole byte at a time.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xffffffffu;
  for (const char ch : bytes) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xff] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

RecordingWriter::RecordingWriter() {
  chunk_.reserve(4096);
  events_.reserve(256);
}

// Pairs keep their order, repeated keys included. Magic and version stand outside the block, so a
// reader can turn down another version before decoding anything.
std::string RecordingWriter::begin(const RecordingHeader& header) {
  std::string payload;
  putVarint(payload, header.size());
  for (const auto& [key, value] : header) {
    putString(payload, key);
    putString(payload, value);
  }
  std::string out(kRecordingMagic, sizeof kRecordingMagic);
  out.push_back(static_cast<char>(kRecordingVersion));
  out += block(payload);
  return out;
}

// Mouse and touch share one base, lastPosition_. From (100, 50) to (103, 48) the differences 3 and
// -2 become the bytes 6 and 3. Other positions go out as two floats and leave the base alone.
void RecordingWriter::putPosition(glm::vec2 position, std::uint8_t& type) {
  if (wholePixels(position)) {
    putVarint(events_,
              zigzag(static_cast<std::int64_t>(position.x) - static_cast<std::int64_t>(lastPosition_.x)));
    putVarint(events_,
              zigzag(static_cast<std::int64_t>(position.y) - static_cast<std::int64_t>(lastPosition_.y)));
    // Only whole positions are the base of the next difference, so it stays whole.
    lastPosition_ = position;
  } else {
    type |= kRawPosition;
    putFloat(events_, position.x);
    putFloat(events_, position.y);
  }
}

void RecordingWriter::addEvent(const InputEvent& event) {
  // The type byte is held by a zero and filled in last, because putPosition may still add the raw
  // bit. An index is kept, not a pointer, since appending can move the buffer.
  const std::size_t typeAt = events_.size();
  std::uint8_t type = static_cast<std::uint8_t>(event.index());
  events_.push_back(0);
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, KeyDown> || std::is_same_v<E, KeyUp>) {
          events_.push_back(static_cast<char>(e.key));
        } else if constexpr (std::is_same_v<E, MouseButtonDown> || std::is_same_v<E, MouseButtonUp>) {
          events_.push_back(static_cast<char>(e.button));
        } else if constexpr (std::is_same_v<E, TouchDown> || std::is_same_v<E, TouchMove> ||
                             std::is_same_v<E, TouchUp>) {
          putVarint(events_, zigzag(e.fingerId));
        } else if constexpr (std::is_same_v<E, GamepadConnected>) {
          putVarint(events_, zigzag(e.deviceId));
          putString(events_, e.name);
        } else if constexpr (std::is_same_v<E, GamepadDisconnected>) {
          putVarint(events_, zigzag(e.deviceId));
        } else if constexpr (std::is_same_v<E, GamepadAxisMoved>) {
          putVarint(events_, zigzag(e.deviceId));
          events_.push_back(static_cast<char>(e.axis));
          putFloat(events_, e.value);
        } else if constexpr (std::is_same_v<E, GamepadButtonDown> || std::is_same_v<E, GamepadButtonUp>) {
          putVarint(events_, zigzag(e.deviceId));
          events_.push_back(static_cast<char>(e.button));
        }
        // The position follows the type's own fields and the notches follow the position, the
        // order in which readEvent takes them.
        if constexpr (HasPosition<E>::value) putPosition(e.position, type);
        if constexpr (std::is_same_v<E, MouseWheel>) putFloat(events_, e.notches);
      },
      event);
  events_[typeAt] = static_cast<char>(type);
  ++frameEvents_;
}

void RecordingWriter::endFrame(float delta, const Screen& screen, bool playerAway) {
  std::uint8_t flags = 0;
  const std::uint32_t bits = floatBits(delta);
  std::int64_t micros = 0;
  std::int64_t lastMicros = 0;
  // Compared by bits and tried first, so a steady delta adds no bytes even when it is not a whole
  // number of microseconds.
  if (haveDelta_ && bits == lastDeltaBits_) {
    flags |= kDeltaSame;
  } else if (wholeMicros(delta, micros)) {
    flags |= kDeltaMicros;
    // The base is the last delta in microseconds, or 0 if that was raw or there was none;
    // readChunk works out the same base. From 16000 to 17000 the difference 1000 is stored as
    // 2000, two bytes.
    if (haveDelta_ && !wholeMicros(bitsFloat(lastDeltaBits_), lastMicros)) lastMicros = 0;
  } else {
    flags |= kDeltaRaw;
  }
  // The first frame always carries the screen, as readChunk refuses a frame before it has one. The
  // safe area is compared byte for byte.
  const bool screenChanged =
      !haveScreen_ || screen.width != lastScreen_.width || screen.height != lastScreen_.height ||
      std::memcmp(&screen.safeArea, &lastScreen_.safeArea, sizeof screen.safeArea) != 0;
  if (screenChanged) flags |= kScreenChanged;
  if (playerAway) flags |= kAway;
  if (frameEvents_ > 0) flags |= kHasEvents;

  chunk_.push_back(static_cast<char>(flags));
  if ((flags & kDeltaMask) == kDeltaMicros) putVarint(chunk_, zigzag(micros - lastMicros));
  if ((flags & kDeltaMask) == kDeltaRaw) putFloat(chunk_, delta);
  if (screenChanged) {
    // Sizes are unsigned in the stream, so a negative one becomes 0 instead of wrapping to a huge
    // number.
    putVarint(chunk_, static_cast<std::uint64_t>(screen.width < 0 ? 0 : screen.width));
    putVarint(chunk_, static_cast<std::uint64_t>(screen.height < 0 ? 0 : screen.height));
    putFloat(chunk_, screen.safeArea.left);
    putFloat(chunk_, screen.safeArea.top);
    putFloat(chunk_, screen.safeArea.right);
    putFloat(chunk_, screen.safeArea.bottom);
  }
  if (frameEvents_ > 0) {
    putVarint(chunk_, frameEvents_);
    chunk_ += events_;
    events_.clear();
    frameEvents_ = 0;
  }
  lastDeltaBits_ = bits;
  haveDelta_ = true;
  lastScreen_ = screen;
  haveScreen_ = true;
  ++chunkFrames_;
}

// Resets only the frames and their count. The last delta, screen and position stay, so the next
// chunk continues from this one and cannot be decoded alone. Events not yet closed by endFrame
// wait for the next chunk.
std::string RecordingWriter::takeChunk() {
  if (chunkFrames_ == 0) return {};
  std::string payload;
  payload.reserve(chunk_.size() + 4);
  putVarint(payload, chunkFrames_);
  payload += chunk_;
  chunk_.clear();
  chunkFrames_ = 0;
  return block(payload);
}

namespace {

bool readEvent(Reader& in, glm::vec2& lastPosition, InputEvent& out) {
  const std::uint8_t type = in.byte();
  const std::size_t kind = type & kKindMask;
  if (in.failed() || kind >= kEventKinds || (type & ~(kKindMask | kRawPosition)) != 0) return false;
  out = makeKind<0>(kind);
  bool ok = true;
  auto enumByte = [&](auto& field, int count) {
    const std::uint8_t value = in.byte();
    // An out-of-range value is still stored, but ok turns false and readChunk then drops the
    // frame.
    if (value >= count) ok = false;
    field = static_cast<std::decay_t<decltype(field)>>(value);
  };
  auto position = [&](glm::vec2& p) {
    if (type & kRawPosition) {
      p.x = in.f32();
      p.y = in.f32();
    } else {
      const std::int64_t dx = unzigzag(in.varint());
      const std::int64_t dy = unzigzag(in.varint());
      // Added as doubles, so a corrupt difference gives a large number and not an integer
      // overflow; the limit then keeps the base exact. A base of 100 and a stored 6 give 103.
      const double x = static_cast<double>(lastPosition.x) + static_cast<double>(dx);
      const double y = static_cast<double>(lastPosition.y) + static_cast<double>(dy);
      if (std::abs(x) >= kWholePixelLimit || std::abs(y) >= kWholePixelLimit) ok = false;
      p = {static_cast<float>(x), static_cast<float>(y)};
      lastPosition = p;
    }
  };
  auto device = [&](int& id) {
    const std::int64_t value = unzigzag(in.varint());
    // An id beyond 32 bits is refused, as the cast would turn it into a different id.
    if (value < INT32_MIN || value > INT32_MAX) ok = false;
    id = static_cast<int>(value);
  };
  std::visit(
      [&](auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, KeyDown> || std::is_same_v<E, KeyUp>) {
          enumByte(e.key, static_cast<int>(Key::F12) + 1);
        } else if constexpr (std::is_same_v<E, MouseButtonDown> || std::is_same_v<E, MouseButtonUp>) {
          enumByte(e.button, static_cast<int>(MouseButton::Right) + 1);
        } else if constexpr (std::is_same_v<E, TouchDown> || std::is_same_v<E, TouchMove> ||
                             std::is_same_v<E, TouchUp>) {
          e.fingerId = unzigzag(in.varint());
        } else if constexpr (std::is_same_v<E, GamepadConnected>) {
          device(e.deviceId);
          const std::uint64_t length = in.varint();
          if (length > 256) ok = false;
          if (ok) e.name = std::string(in.take(length));
        } else if constexpr (std::is_same_v<E, GamepadDisconnected>) {
          device(e.deviceId);
        } else if constexpr (std::is_same_v<E, GamepadAxisMoved>) {
          device(e.deviceId);
          enumByte(e.axis, static_cast<int>(GamepadAxis::RightTrigger) + 1);
          e.value = in.f32();
        } else if constexpr (std::is_same_v<E, GamepadButtonDown> || std::is_same_v<E, GamepadButtonUp>) {
          device(e.deviceId);
          enumByte(e.button, static_cast<int>(GamepadButton::DpadRight) + 1);
        }
        if constexpr (HasPosition<E>::value)
          position(e.position);
        else if (type & kRawPosition)
          ok = false;
        if constexpr (std::is_same_v<E, MouseWheel>) e.notches = in.f32();
      },
      out);
  return ok && !in.failed();
}

// The reader's counterpart of the writer's last values. One instance serves the whole file,
// because a chunk's first frame may refer to the last frame of the chunk before.
struct FrameState {
  std::uint32_t lastDeltaBits = 0;
  bool haveDelta = false;
  Screen screen;
  bool haveScreen = false;
  glm::vec2 lastPosition{0.0f};
};

// Appends frames as it goes, so on false the ones before the bad frame are already in the list;
// readRecording clears them when it reports the fault.
bool readChunk(std::string_view payload, FrameState& state, std::vector<RecordedFrame>& frames) {
  Reader in(payload);
  const std::uint64_t count = in.varint();
  // Every frame takes at least a byte.
  if (in.failed() || count == 0 || count > in.left()) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    RecordedFrame frame;
    const std::uint8_t flags = in.byte();
    if (in.failed() || (flags & ~kKnownFlags) != 0) return false;
    switch (flags & kDeltaMask) {
      case kDeltaSame:
        if (!state.haveDelta) return false;
        frame.delta = bitsFloat(state.lastDeltaBits);
        break;
      case kDeltaMicros: {
        std::int64_t last = 0;
        // The same base endFrame chose: with 16000 before and a stored 2000, the frame lasts 17000
        // microseconds.
        if (state.haveDelta && !wholeMicros(bitsFloat(state.lastDeltaBits), last)) last = 0;
        const std::int64_t micros = last + unzigzag(in.varint());
        if (micros < 0 || micros > 1000000000) return false;
        frame.delta = microsToDelta(micros);
        break;
      }
      case kDeltaRaw:
        frame.delta = in.f32();
        if (frame.delta < 0.0f) return false;
        break;
      default:
        return false;
    }
    if (flags & kScreenChanged) {
      const std::uint64_t width = in.varint();
      const std::uint64_t height = in.varint();
      if (width > 1 << 16 || height > 1 << 16) return false;
      state.screen.width = static_cast<int>(width);
      state.screen.height = static_cast<int>(height);
      // Braces evaluate left to right, so the four reads stay in stream order; function arguments
      // would not promise that.
      state.screen.safeArea = {in.f32(), in.f32(), in.f32(), in.f32()};
      state.haveScreen = true;
    }
    if (!state.haveScreen) return false;
    frame.screen = state.screen;
    frame.playerAway = (flags & kAway) != 0;
    if (flags & kHasEvents) {
      const std::uint64_t events = in.varint();
      // The flag promises at least one event and each takes at least a byte, so a count that
      // cannot fit is refused before resize allocates.
      if (events == 0 || events > kMaxEventsPerFrame || events > in.left()) return false;
      frame.events.resize(static_cast<std::size_t>(events));
      for (auto& event : frame.events)
        if (!readEvent(in, state.lastPosition, event)) return false;
    }
    if (in.failed()) return false;
    state.lastDeltaBits = floatBits(frame.delta);
    state.haveDelta = true;
    frames.push_back(std::move(frame));
  }
  // Bytes left over mean the count and the contents disagree.
  return in.atEnd();
}

}  // namespace

RecordingRead readRecording(std::string_view bytes) {
  RecordingRead result;
  // A fault drops all frames but keeps the version and any header already read. A file cut off
  // after its header takes the truncated path instead, keeping its frames and staying ok().
  auto fault = [&](RecordingFault kind, std::string problem) {
    result.fault = kind;
    result.problem = std::move(problem);
    result.frames.clear();
    return result;
  };
  if (bytes.size() < sizeof kRecordingMagic + 1 ||
      std::memcmp(bytes.data(), kRecordingMagic, sizeof kRecordingMagic) != 0)
    return fault(RecordingFault::NotARecording, "is not a session recording (no NRRC mark at its start)");
  result.version = static_cast<std::uint8_t>(bytes[sizeof kRecordingMagic]);
  if (result.version != kRecordingVersion)
    return fault(RecordingFault::OtherVersion, "is a recording of version " + std::to_string(result.version) +
                                                   "; this build reads version " +
                                                   std::to_string(kRecordingVersion));
  Reader in(bytes.substr(sizeof kRecordingMagic + 1));
  FrameState state;
  bool header = true;
  std::size_t blockIndex = 0;
  while (!in.atEnd()) {
    const std::uint64_t length = in.varint();
    const std::string_view payload = in.take(length);
    const std::uint32_t crc = in.u32();
    if (in.failed()) {
      if (header) return fault(RecordingFault::Corrupt, "ends inside its header");
      result.truncated = true;
      result.problem = "ends inside block " + std::to_string(blockIndex) + " (cut off while recording); " +
                       std::to_string(result.frames.size()) + " whole frames kept";
      break;
    }
    // Checked before any decoding, for header and chunks alike. The header is block 0, so the
    // first chunk is reported as block 1.
    if (crc != recordingCrc(payload))
      return fault(RecordingFault::Corrupt,
                   "is damaged: block " + std::to_string(blockIndex) + " fails its check");
    if (header) {
      // A second Reader confines the pairs to this payload, so a wrong string length cannot run
      // into the next block.
      Reader h(payload);
      const std::uint64_t count = h.varint();
      if (h.failed() || count > kMaxHeaderEntries)
        return fault(RecordingFault::Corrupt, "has a damaged header");
      for (std::uint64_t i = 0; i < count && !h.failed(); ++i) {
        std::string key(h.take(h.varint()));
        std::string value(h.take(h.varint()));
        result.header.emplace_back(std::move(key), std::move(value));
      }
      if (h.failed() || !h.atEnd()) return fault(RecordingFault::Corrupt, "has a damaged header");
      header = false;
    } else if (!readChunk(payload, state, result.frames)) {
      return fault(RecordingFault::Corrupt,
                   "is damaged: block " + std::to_string(blockIndex) + " makes no sense");
    }
    ++blockIndex;
  }
  // Reached when nothing follows the version byte. A header with no chunks after it is a valid
  // recording of no frames.
  if (header) return fault(RecordingFault::Corrupt, "has no header");
  return result;
}

}  // namespace engine
