/*
 * Turns a text of JSON lines into a list of timed input events for a scripted run. loadInputScript
 * reads a file and hands its text to parseInputScript, which gives each line that is neither blank
 * nor a remark to a LineReader. The reader checks the line's fields, looks up key, button and axis
 * names in the tables at the top, and appends one or more events to the script's shared list. A
 * line's time is passed on to the next one, so times can't run backwards. The first bad line ends
 * the parse with an error; otherwise the events are sorted by time at the end.
 */
#include "app/InputScript.h"

#include "engine/core/DataFile.h"
#include "engine/core/JsonParseFault.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <utility>

namespace app {
namespace {

using nlohmann::json;

// Seconds between press and release when a line has neither "down" nor "hold"; at 1/60 s a frame
// that is about six frames.
constexpr double kDefaultHold = 0.1;
// Larger than the game's data files allow: a script recorded from, or made
// for, a long session of input holds tens of thousands of lines.
constexpr std::uintmax_t kMaxScriptBytes = 8u << 20;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// outside ASCII can be where char is signed.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Ignores case. Letters and function keys are computed by offset, so engine::Key must keep A to Z
// and F1 to F12 as consecutive runs in order: "c" becomes Key::A + 2. Other names come from the
// table, and an unknown one gives nullopt.
std::optional<engine::Key> keyNamed(const std::string& name) {
  const std::string n = lowered(name);
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
    return static_cast<engine::Key>(static_cast<int>(engine::Key::A) + (n[0] - 'a'));
  // F1 to F12 as written on the keys: one or two digits, no leading zero
  // ("F0001" is no key, and "F99999999999" is no number to convert).
  if ((n.size() == 2 || n.size() == 3) && n[0] == 'f' && n[1] != '0') {
    const std::string digits = n.substr(1);
    if (std::all_of(digits.begin(), digits.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
      // "f12" leaves "12", so 1 * 10 + 2 = 12 and the key is F1 + 11. "f13" gives 13, fails the
      // range check, falls through to the table and is not found there.
      const int number = digits.size() == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + (digits[1] - '0');
      if (number >= 1 && number <= 12)
        return static_cast<engine::Key>(static_cast<int>(engine::Key::F1) + number - 1);
    }
  }
  static const std::pair<const char*, engine::Key> named[] = {
      {"left", engine::Key::Left},   {"right", engine::Key::Right},   {"up", engine::Key::Up},
      {"down", engine::Key::Down},   {"space", engine::Key::Space},   {"return", engine::Key::Enter},
      {"enter", engine::Key::Enter}, {"escape", engine::Key::Escape}, {"backspace", engine::Key::Backspace},
      {"tab", engine::Key::Tab},
  };
  for (const auto& [text, key] : named)
    if (n == text) return key;
  return std::nullopt;
}

// SDL's game controller names, which players' mapping tools use too.
std::optional<engine::GamepadButton> padButtonNamed(const std::string& name) {
  using B = engine::GamepadButton;
  static const std::pair<const char*, B> named[] = {
      {"a", B::South},
      {"b", B::East},
      {"x", B::West},
      {"y", B::North},
      {"back", B::Back},
      {"guide", B::Guide},
      {"start", B::Start},
      {"leftstick", B::LeftStick},
      {"rightstick", B::RightStick},
      {"leftshoulder", B::LeftShoulder},
      {"rightshoulder", B::RightShoulder},
      {"dpup", B::DpadUp},
      {"dpdown", B::DpadDown},
      {"dpleft", B::DpadLeft},
      {"dpright", B::DpadRight},
  };
  const std::string n = lowered(name);
  for (const auto& [text, button] : named)
    if (n == text) return button;
  return std::nullopt;
}

std::optional<engine::GamepadAxis> padAxisNamed(const std::string& name) {
  using A = engine::GamepadAxis;
  static const std::pair<const char*, A> named[] = {
      {"leftx", A::LeftX},
      {"lefty", A::LeftY},
      {"rightx", A::RightX},
      {"righty", A::RightY},
      {"lefttrigger", A::LeftTrigger},
      {"righttrigger", A::RightTrigger},
  };
  const std::string n = lowered(name);
  for (const auto& [text, axis] : named)
    if (n == text) return axis;
  return std::nullopt;
}

std::optional<engine::MouseButton> mouseButtonNamed(const std::string& name) {
  const std::string n = lowered(name);
  if (n == "left") return engine::MouseButton::Left;
  if (n == "middle") return engine::MouseButton::Middle;
  if (n == "right") return engine::MouseButton::Right;
  return std::nullopt;
}

// What a line does; exactly one of these fields names it.
enum class Kind { Key, Pad, Axis, Mouse, Click, Wheel, Touch, Tap };

struct KindField {
  const char* field;
  Kind kind;
};
// read() finds a line's kind by searching this table, and knownField() accepts its names. A new
// kind needs an entry here, its fields in takes() and a case in the switch of read().
constexpr KindField kKinds[] = {{"key", Kind::Key},     {"pad", Kind::Pad},     {"axis", Kind::Axis},
                                {"mouse", Kind::Mouse}, {"click", Kind::Click}, {"wheel", Kind::Wheel},
                                {"touch", Kind::Touch}, {"tap", Kind::Tap}};

// The fields each kind takes besides "t" and its own.
bool takes(Kind kind, const std::string& field) {
  // These are the kinds whose own field holds a screen position, so "pixels" has a meaning for
  // them alone.
  const bool pointer = kind == Kind::Mouse || kind == Kind::Click || kind == Kind::Wheel ||
                       kind == Kind::Touch || kind == Kind::Tap;
  if (field == "down")
    return kind == Kind::Key || kind == Kind::Pad || kind == Kind::Mouse || kind == Kind::Touch;
  if (field == "hold")
    return kind == Kind::Key || kind == Kind::Pad || kind == Kind::Click || kind == Kind::Tap;
  if (field == "value") return kind == Kind::Axis;
  if (field == "pixels") return pointer;
  if (field == "finger") return kind == Kind::Touch || kind == Kind::Tap;
  if (field == "button") return kind == Kind::Mouse || kind == Kind::Click;
  if (field == "notches") return kind == Kind::Wheel;
  return false;
}

// Lets read() tell a misspelt field from a misplaced one: "hodl" is unknown, while "notches" on a
// key line is known but does not go with it. An optional field has to be listed both here and in
// takes().
bool knownField(const std::string& field) {
  for (const char* f : {"t", "down", "hold", "value", "pixels", "finger", "button", "notches"})
    if (field == f) return true;
  for (const auto& k : kKinds)
    if (field == k.field) return true;
  return false;
}

// Carries the message without its place; parseInputScript catches it and puts the script's name
// and line number in front.
struct LineFault {
  std::string what;
};

// Reads one line into events (appended); throws LineFault.
class LineReader {
 public:
  // Keeps references to the line and the event list, so both must outlive the reader. One reader
  // serves one line.
  LineReader(const json& line, int number, std::vector<ScriptedEvent>& out)
      : line_(line), number_(number), out_(out) {}

  // Checks the line's shape and time before any event is made, then lets the kind's own method
  // append events. Returns the line's time, which the caller hands in as previousTime for the next
  // line.
  double read(double previousTime) {
    if (!line_.is_object())
      throw LineFault{"each line is one JSON object, like {\"t\": 1, \"key\": \"Return\"}"};
    const char* kindField = nullptr;
    Kind kind = Kind::Key;
    // The loop doesn't stop at the first match, because a second kind on the same line has to be
    // found and refused.
    for (const auto& k : kKinds)
      if (line_.contains(k.field)) {
        if (kindField)
          throw LineFault{std::string("a line does one thing; it has both \"") + kindField + "\" and \"" +
                          k.field + "\""};
        kindField = k.field;
        kind = k.kind;
      }
    for (const auto& item : line_.items()) {
      if (!knownField(item.key())) throw LineFault{"unknown field \"" + item.key() + "\""};
      // With no kind found there is nothing to compare a field with, so this check is skipped and
      // the line fails further down with "nothing to do".
      if (item.key() != "t" && item.key() != (kindField ? kindField : "") && kindField &&
          !takes(kind, item.key()))
        throw LineFault{"\"" + item.key() + "\" does not go with \"" + kindField + "\""};
    }
    if (!line_.contains("t")) throw LineFault{"\"t\" (the game time in seconds) is missing"};
    time_ = number("t");
    if (time_ < 0) throw LineFault{"\"t\" must not be negative"};
    // Equal times pass, so several lines can act at the same moment.
    if (time_ < previousTime)
      throw LineFault{"\"t\" " + compact(time_) + " comes before the previous line's " +
                      compact(previousTime) + " (lines go in time order)"};
    if (!kindField)
      throw LineFault{
          "nothing to do: give one of \"key\", \"pad\", \"axis\", \"mouse\", \"click\", \"wheel\", "
          "\"touch\", \"tap\""};
    // Key and pad lines alone can get here with both fields; for the other kinds takes() has
    // already refused one of the two.
    if (line_.contains("down") && line_.contains("hold"))
      throw LineFault{"\"hold\" is for a press and release; a line with \"down\" is one edge"};
    switch (kind) {
      case Kind::Key:
        readKey();
        break;
      case Kind::Pad:
        readPadButton();
        break;
      case Kind::Axis:
        readAxis();
        break;
      case Kind::Mouse:
      case Kind::Click:
        readMouse(kind == Kind::Click);
        break;
      case Kind::Wheel:
        readWheel();
        break;
      case Kind::Touch:
      case Kind::Tap:
        readTouch(kind == Kind::Tap);
        break;
    }
    return time_;
  }

 private:
  // Stream formatting drops trailing zeros, so a message says 1.5 where std::to_string would give
  // 1.500000.
  static std::string compact(double value) {
    std::ostringstream s;
    s << value;
    return s.str();
  }

  // The field must be present: at() on a missing one throws the JSON library's own exception,
  // which the LineFault handler does not catch. Callers test contains() first or pass the field
  // that named the kind.
  double number(const char* field) const {
    const json& v = line_.at(field);
    if (!v.is_number()) throw LineFault{std::string("\"") + field + "\" must be a number"};
    return v.get<double>();
  }
  std::string text(const char* field) const {
    const json& v = line_.at(field);
    if (!v.is_string()) throw LineFault{std::string("\"") + field + "\" must be a name in quotes"};
    return v.get<std::string>();
  }
  // Has three outcomes: true is a press, false a release, and nullopt (no "down") leaves the
  // meaning to the kind, such as a full press and release or a plain move.
  std::optional<bool> down() const {
    if (!line_.contains("down")) return std::nullopt;
    if (!line_.at("down").is_boolean()) throw LineFault{"\"down\" must be true or false"};
    return line_.at("down").get<bool>();
  }
  double hold() const {
    if (!line_.contains("hold")) return kDefaultHold;
    const double h = number("hold");
    // Zero is refused, so a release comes later than its press; the longest hold is 3600 seconds.
    if (!(h > 0 && h <= 3600)) throw LineFault{"\"hold\" must be a positive number of seconds"};
    return h;
  }

  // Each event keeps its line number from the script. `fraction` marks a position given as a share
  // of the screen; key and gamepad events leave it false.
  void add(double time, engine::InputEvent event, bool fraction = false) {
    out_.push_back({time, std::move(event), fraction, number_});
  }

  // Press (and release `hold` later) or one edge, as "down" says.
  template <class Down, class Up>
  void pressOrEdge(const Down& pressed, const Up& released) {
    // For a line at t = 2 without "down", the press is at 2 and the release at 2.1, or at 2.5 with
    // "hold": 0.5. "down": true adds the press alone, "down": false the release alone.
    const auto edge = down();
    if (!edge || *edge) add(time_, pressed);
    if (!edge) add(time_ + hold(), released);
    if (edge && !*edge) add(time_, released);
  }

  void readKey() {
    const std::string name = text("key");
    const auto key = keyNamed(name);
    if (!key)
      throw LineFault{"no key called \"" + name +
                      "\" (letters, F1-F12, Left, Right, Up, Down, Space, Return, Escape, Backspace, Tab)"};
    pressOrEdge(engine::KeyDown{*key}, engine::KeyUp{*key});
  }

  void readPadButton() {
    const std::string name = text("pad");
    const auto button = padButtonNamed(name);
    if (!button)
      throw LineFault{
          "no gamepad button called \"" + name +
          "\" (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder, "
          "dpup, dpdown, dpleft, dpright)"};
    pressOrEdge(engine::GamepadButtonDown{kScriptGamepadId, *button},
                engine::GamepadButtonUp{kScriptGamepadId, *button});
  }

  void readAxis() {
    const std::string name = text("axis");
    const auto axis = padAxisNamed(name);
    if (!axis)
      throw LineFault{"no gamepad axis called \"" + name +
                      "\" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)"};
    // There is no default here, unlike for "hold" and "notches".
    if (!line_.contains("value")) throw LineFault{"an axis needs a \"value\""};
    const double value = number("value");
    const bool trigger =
        *axis == engine::GamepadAxis::LeftTrigger || *axis == engine::GamepadAxis::RightTrigger;
    if (trigger ? (value < 0 || value > 1) : (value < -1 || value > 1))
      throw LineFault{std::string("\"value\" of ") +
                      (trigger ? "a trigger runs 0..1" : "a stick runs -1..1")};
    // One line makes one axis event and no return to rest follows, so a script that lets go of a
    // stick needs a further line with value 0.
    add(time_, engine::GamepadAxisMoved{kScriptGamepadId, *axis, static_cast<float>(value)});
  }

  // Returns the numbers as written and reports through `fraction` how to read them; nothing is
  // scaled here. [0.5, 0.5] is the middle of the screen, while [640, 360] is refused unless
  // "pixels" is true. Pixel positions have no upper limit at this point.
  glm::vec2 position(const char* field, bool* fraction) const {
    bool pixels = false;
    if (line_.contains("pixels")) {
      if (!line_.at("pixels").is_boolean()) throw LineFault{"\"pixels\" must be true or false"};
      pixels = line_.at("pixels").get<bool>();
    }
    const json& v = line_.at(field);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      throw LineFault{std::string("\"") + field + "\" must be a position [x, y]"};
    const glm::vec2 p{v[0].get<float>(), v[1].get<float>()};
    if (p.x < 0 || p.y < 0) throw LineFault{std::string("\"") + field + "\" must not be negative"};
    if (!pixels && (p.x > 1 || p.y > 1))
      throw LineFault{std::string("\"") + field +
                      "\" is a fraction of the screen (0..1); add \"pixels\": true for pixels"};
    *fraction = !pixels;
    return p;
  }

  // A "click" becomes move, press and a later release, all at one position. A "mouse" line becomes
  // a move without "down", a move and a press with true, and a release alone with false.
  void readMouse(bool click) {
    const char* field = click ? "click" : "mouse";
    bool fraction = false;
    const glm::vec2 at = position(field, &fraction);
    engine::MouseButton button = engine::MouseButton::Left;
    if (line_.contains("button")) {
      const std::string name = text("button");
      const auto named = mouseButtonNamed(name);
      if (!named) throw LineFault{"no mouse button called \"" + name + "\" (left, middle, right)"};
      button = *named;
    }
    // Empty for a click, since takes() refuses "down" there.
    const auto edge = down();
    // A player's mouse gets to a button before it clicks it.
    if (click || (edge && *edge)) add(time_, engine::MouseMove{at}, fraction);
    if (click) {
      add(time_, engine::MouseButtonDown{button, at}, fraction);
      add(time_ + hold(), engine::MouseButtonUp{button, at}, fraction);
    } else if (!edge) {
      add(time_, engine::MouseMove{at}, fraction);
    } else if (*edge) {
      add(time_, engine::MouseButtonDown{button, at}, fraction);
    } else {
      add(time_, engine::MouseButtonUp{button, at}, fraction);
    }
  }

  // The pointer goes there, then the wheel turns: positive notches towards
  // the player (down a list), one by default.
  void readWheel() {
    bool fraction = false;
    const glm::vec2 at = position("wheel", &fraction);
    double notches = 1.0;
    if (line_.contains("notches")) {
      notches = number("notches");
      if (notches == 0.0 || std::fabs(notches) > 100.0)
        throw LineFault{"\"notches\" must be a number from -100 to 100, not 0"};
    }
    // Both events have the same time; the stable sort in parseInputScript keeps the move ahead of
    // the wheel.
    add(time_, engine::MouseMove{at}, fraction);
    add(time_, engine::MouseWheel{at, static_cast<float>(notches)}, fraction);
  }

  // Works like readMouse(), but no move comes before the press, as a finger has no position until
  // it touches. "finger" tells touches that overlap in time apart and is 0 when left out.
  void readTouch(bool tap) {
    const char* field = tap ? "tap" : "touch";
    bool fraction = false;
    const glm::vec2 at = position(field, &fraction);
    int64_t finger = 0;
    if (line_.contains("finger")) {
      const json& f = line_.at("finger");
      // The integer test comes first because get() would cut 1.5 down to 1. Even 1.0 is refused,
      // as the parser stores it as a floating-point number.
      if (!f.is_number_integer() || f.get<long long>() < 0 || f.get<long long>() > 9)
        throw LineFault{"\"finger\" must be a whole number from 0 to 9"};
      finger = f.get<int64_t>();
    }
    const auto edge = down();
    if (tap) {
      add(time_, engine::TouchDown{finger, at}, fraction);
      add(time_ + hold(), engine::TouchUp{finger, at}, fraction);
    } else if (!edge) {
      add(time_, engine::TouchMove{finger, at}, fraction);
    } else if (*edge) {
      add(time_, engine::TouchDown{finger, at}, fraction);
    } else {
      add(time_, engine::TouchUp{finger, at}, fraction);
    }
  }

  const json& line_;
  int number_;
  std::vector<ScriptedEvent>& out_;
  // Set by read() before the kind's method runs; the methods that add events count from it.
  double time_ = 0.0;
};

}  // namespace

// Gives nullopt at the first bad line, with `error` (which may be null) set to a message such as
// "name:3: ...". A text without any input lines is not an error and gives an empty script.
std::optional<InputScript> parseInputScript(const std::string& text, const std::string& name,
                                            std::string* error) {
  InputScript script;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  double previousTime = 0.0;
  while (std::getline(in, raw)) {
    // Counted before blank lines and remarks are skipped, so the number in a message matches the
    // one an editor shows.
    ++number;
    // "\r" is in the set so that an empty line with a Windows line ending counts as blank. A "#"
    // starts a remark only as the first character after the blanks.
    const auto first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;
    try {
      // Without exceptions: a number too large for a double is an
      // out_of_range, not a parse_error, and would end the game.
      const json line = json::parse(raw, nullptr, false);
      if (line.is_discarded()) throw LineFault{"not valid JSON (" + engine::jsonParseFault(raw) + ")"};
      previousTime = LineReader(line, number, script.events).read(previousTime);
    } catch (const LineFault& fault) {
      if (error) *error = name + ":" + std::to_string(number) + ": " + fault.what;
      return std::nullopt;
    }
  }
  // Releases land after later presses; the order of a line's own events and
  // of lines at one time stays as written.
  std::stable_sort(script.events.begin(), script.events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
  return script;
}

// A file that can't be opened and one that is refused after opening get different messages. Faults
// inside the text are worded by parseInputScript, with the path as the script's name.
std::optional<InputScript> loadInputScript(const std::filesystem::path& file, std::string* error) {
  const engine::DataFile read = engine::readDataFile(file, kMaxScriptBytes, "an input script");
  if (read.kind == engine::DataFileFault::CannotOpen) {
    if (error) *error = "Cannot read the input script " + file.string();
    return std::nullopt;
  }
  if (!read.ok()) {
    if (error) *error = "The input script " + file.string() + ": " + read.fault;
    return std::nullopt;
  }
  return parseInputScript(read.text, file.string(), error);
}

}  // namespace app
