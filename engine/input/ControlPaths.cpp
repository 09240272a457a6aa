/*
 * Translates between controls and their text paths, in both directions, from one set of name
 * tables. controlPath visits the control and puts a device prefix before the name found by nameOf;
 * parseControlPath splits the text at the slash, picks the table by device and searches it with
 * lookUp. Since both directions share the tables, a key, button or axis listed there once can be
 * written and read alike. The position controls have no table: their names are spelled out in
 * PathNamer and again in parseControlPath, and the two must agree.
 */
#include "engine/input/ControlPaths.h"

#include <utility>
#include <vector>

namespace engine {
namespace {

// Pairs are searched from the front in both directions, so each enum value and each name should
// occur once per table.
template <typename Enum>
using NameTable = std::vector<std::pair<Enum, const char*>>;

// Built on the first call and kept for the rest of the run, so returning a reference is fine. A
// key without a row here cannot be bound from a file.
const NameTable<Key>& keyNames() {
  static const NameTable<Key> names = {
      {Key::A, "A"},           {Key::B, "B"},
      {Key::C, "C"},           {Key::D, "D"},
      {Key::E, "E"},           {Key::F, "F"},
      {Key::G, "G"},           {Key::H, "H"},
      {Key::I, "I"},           {Key::J, "J"},
      {Key::K, "K"},           {Key::L, "L"},
      {Key::M, "M"},           {Key::N, "N"},
      {Key::O, "O"},           {Key::P, "P"},
      {Key::Q, "Q"},           {Key::R, "R"},
      {Key::S, "S"},           {Key::T, "T"},
      {Key::U, "U"},           {Key::V, "V"},
      {Key::W, "W"},           {Key::X, "X"},
      {Key::Y, "Y"},           {Key::Z, "Z"},
      {Key::Left, "Left"},     {Key::Right, "Right"},
      {Key::Up, "Up"},         {Key::Down, "Down"},
      {Key::Space, "Space"},   {Key::Enter, "Enter"},
      {Key::Escape, "Escape"}, {Key::Backspace, "Backspace"},
      {Key::Tab, "Tab"},       {Key::F1, "F1"},
      {Key::F2, "F2"},         {Key::F3, "F3"},
      {Key::F4, "F4"},         {Key::F5, "F5"},
      {Key::F6, "F6"},         {Key::F7, "F7"},
      {Key::F8, "F8"},         {Key::F9, "F9"},
      {Key::F10, "F10"},       {Key::F11, "F11"},
      {Key::F12, "F12"},
  };
  return names;
}

const NameTable<MouseButton>& mouseButtonNames() {
  static const NameTable<MouseButton> names = {
      {MouseButton::Left, "Left"}, {MouseButton::Middle, "Middle"}, {MouseButton::Right, "Right"}};
  return names;
}

// Axes and buttons share the "gamepad/" prefix, so a name in this table must not also appear in
// gamepadButtonNames: the axis would hide the button.
const NameTable<GamepadAxis>& gamepadAxisNames() {
  static const NameTable<GamepadAxis> names = {{GamepadAxis::LeftX, "LeftX"},
                                               {GamepadAxis::LeftY, "LeftY"},
                                               {GamepadAxis::RightX, "RightX"},
                                               {GamepadAxis::RightY, "RightY"},
                                               {GamepadAxis::LeftTrigger, "LeftTrigger"},
                                               {GamepadAxis::RightTrigger, "RightTrigger"}};
  return names;
}

const NameTable<GamepadButton>& gamepadButtonNames() {
  static const NameTable<GamepadButton> names = {
      {GamepadButton::South, "South"},
      {GamepadButton::East, "East"},
      {GamepadButton::West, "West"},
      {GamepadButton::North, "North"},
      {GamepadButton::Back, "Back"},
      {GamepadButton::Guide, "Guide"},
      {GamepadButton::Start, "Start"},
      {GamepadButton::LeftStick, "LeftStick"},
      {GamepadButton::RightStick, "RightStick"},
      {GamepadButton::LeftShoulder, "LeftShoulder"},
      {GamepadButton::RightShoulder, "RightShoulder"},
      {GamepadButton::DpadUp, "DpadUp"},
      {GamepadButton::DpadDown, "DpadDown"},
      {GamepadButton::DpadLeft, "DpadLeft"},
      {GamepadButton::DpadRight, "DpadRight"},
  };
  return names;
}

template <typename Enum>
std::string nameOf(const NameTable<Enum>& table, Enum value) {
  for (const auto& [entry, name] : table)
    if (entry == value) return name;
  // Reached when a value has no row. The resulting path, such as "key/?", does not parse back into
  // a control.
  return "?";
}

// The table's enum type settles which alternative the Control holds, so "Left" from the key table
// and "Left" from the mouse table give different controls.
template <typename Enum>
std::optional<Control> lookUp(const NameTable<Enum>& table, std::string_view name) {
  for (const auto& [entry, entryName] : table)
    if (name == entryName) return Control(entry);
  return std::nullopt;
}

// std::visit needs an overload for every alternative of Control, so adding one to the variant
// stops this from compiling until its path is given here. parseControlPath has no such check and
// must be extended by hand.
struct PathNamer {
  std::string operator()(Key key) const { return "key/" + nameOf(keyNames(), key); }
  std::string operator()(MouseButton button) const { return "mouse/" + nameOf(mouseButtonNames(), button); }
  std::string operator()(GamepadButton button) const {
    return "gamepad/" + nameOf(gamepadButtonNames(), button);
  }
  std::string operator()(GamepadAxis axis) const { return "gamepad/" + nameOf(gamepadAxisNames(), axis); }
  std::string operator()(MousePosition) const { return "mouse/Position"; }
  std::string operator()(PrimaryTouchPosition) const { return "touch/PrimaryPosition"; }
  std::string operator()(LatestTouchPosition) const { return "touch/LatestPosition"; }
};

}  // namespace

std::string controlPath(const Control& control) {
  return std::visit(PathNamer{}, control);
}

std::optional<Control> parseControlPath(std::string_view path) {
  // Only the first slash splits: "key/A/B" looks for a key named "A/B" and finds none.
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view device = path.substr(0, slash);
  const std::string_view name = path.substr(slash + 1);
  if (device == "key") return lookUp(keyNames(), name);
  if (device == "mouse") {
    // Tested ahead of the table because the position is a type of its own, not a MouseButton.
    if (name == "Position") return Control(MousePosition{});
    return lookUp(mouseButtonNames(), name);
  }
  if (device == "touch" && name == "PrimaryPosition") return Control(PrimaryTouchPosition{});
  if (device == "touch" && name == "LatestPosition") return Control(LatestTouchPosition{});
  if (device == "gamepad") {
    // "LeftX" is found among the axes; "LeftShoulder" is not, and falls through to the buttons.
    if (auto axis = lookUp(gamepadAxisNames(), name)) return axis;
    return lookUp(gamepadButtonNames(), name);
  }
  // Unknown devices end here, as do touch names other than the two above.
  return std::nullopt;
}

}  // namespace engine
