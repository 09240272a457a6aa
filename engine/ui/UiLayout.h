// Screens as data: a layout file (assets/ui/*.json) builds objects and
// widgets under a parent and names the controls the game wires up.
//
//   UiLayout menu = UiLayout::load(assets / "ui/menu.json", uiRoot, context);
//   Button& play = menu.require<Button>("play");   // never null
//   play.onClick = [] { UIManager::introAnim(); };
//
// A malformed file gives one error line naming the file, the place in it
// (a JSON pointer such as /root/children/2/label/size) and what is wrong,
// and builds nothing; so does a file that is not a regular file, is larger
// than 1 MiB, nests deeper than 32 nodes (100 JSON levels), holds more than
// 5,000 nodes once its templates are used, or holds a number out of its
// range. A fault of its style file is the same line, naming the style file
// and the place in it, told once for all the files of one context. `require` of a control that is missing (or
// lacks the widget asked for) hands back a stand-in on an inactive object, so the game goes on without that
// control; every such control of the file is named in one line by reportMissingControls() (or when the layout
// goes).
//
// The format. The file is one object:
//   "style":     "style.json"   a style file beside it whose palette,
//                gradients, colour blocks and templates it uses (optional)
//   "palette":   {"pink": "#ff2a6d", ...}       named colours (optional)
//   "gradients": {"steer": [[0, "#00ffd0"], [1, "red"]]}    (optional)
//   "colors":    {"plain": {"normal": C, "highlighted": C, "pressed": C,
//                 "disabled": C}}   named colour blocks of controls
//   "templates": {"entry": NODE, ...}  built on demand by instantiate(),
//                                      and the bases of "use"
//   "root":      NODE                  built under the parent at load
// A style file holds the fields above but for "style" and "root"; a file adds
// names of its own to its style's, and a name in both is a fault.
// A NODE is an object; every field is optional, unknown fields are faults:
//   "use": "button"         starts from that template: the node's fields
//                           go over the template's, objects merged field
//                           by field, anything else (children too) replaced
//   "name": "Menu"          object name (default: the id, else "node")
//   "id": "menu"            unique in the file (within a template: in it)
//   "active": true
//   "rect": {"anchorMin": [x,y], "anchorMax": [x,y], "anchor": [x,y] (both),
//            "pivot": [x,y], "pos": [x,y], "size": [w,h], "scale": [x,y],
//            "stretch": inset,   layout units, +y down; see RectLayout
//            "portrait": {rect fields}}  those that differ on a screen at
//                                        least as tall as wide
//   "safeArea": true        fills the screen less its safe-area insets (the
//                           notch); the HUD's controls anchor inside it
//   "group": {"alpha": 1, "interactable": true, "blocksRaycasts": true}
//   "canvas": {"reference": [w,h], "match": "shortSide"|"height"|"width"}
//   "image": {"color": C, "radius": r, "border": b, "borderColor": C,
//             "raycast": true}
//   "label": {"text": "", "font": "name", "size": 36, "color": C,
//             "align": "left"|"center"|"right", "overflow": "shrink"|
//             "ellipsis", "minSize": 12, "wrap": false, "raycast": false}
//   "mask": {"showGraphic": true}
//   "button": {SELECTABLE}
//   "slider": {SELECTABLE, "min": 0, "max": 1, "value": 0, "step": 0.1,
//              "whole": false, "fill": "id", "handle": "id", "track": "id"}
//   "toggle": {SELECTABLE, "on": false, "checkmark": "id"}
//   "scroll": {"content": "id", "viewport": "id", "position": 1,
//              "clamp": true, "wheelStep": 120}
//   "stack": {"spacing": 0, "padding": 0}   children in a column
//                                            (see StackLayout)
//   "widgets": {"Spin": {"speed": 2, "target": "id"}}  widgets of the
//                           game by the names it registers
//                           (UiLayoutContext::widgets), with their fields
//   "children": [NODE, ...]
// SELECTABLE fields: "interactable": true, "colors": "plain" (a colour
//   block, then the single colours over it), "normal"/"highlighted"/
//   "pressed"/"disabled": C, "target": "id" (the tinted image),
//   "tint": true, "nav": {"mode": "auto"|"explicit"|"none",
//   "up"/"down"/"left"/"right": "id"}, "focus": {"color": C, "width": 8,
//   "pad": 10} (the ring of the selected control, see Selectable).
// A colour C is "#rrggbb", "#rrggbbaa", a palette name, or [r,g,b(,a)] in
// 0..1. "id" references name nodes of the same file (of the same template
// inside a template); a reference to no such id is a fault.
// Fonts and widgets are named by the caller (UiLayoutContext); a label
// naming a font, or a node naming a widget, the context does not know is a
// fault; "font" left out takes the default. A widget's numbers are checked
// against the range it declares, its "label" fields must name a node with a
// label, and it is added once the whole tree is built.
// Depends on the scene core and the widgets (nlohmann-json inside).
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Gradient.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The values a file gave one widget, fields it left out at their defaults.
struct UiWidgetArgs {
  std::map<std::string, float, std::less<>> numbers;
  std::map<std::string, GameObject*, std::less<>> objects;  // null: left out

  float number(std::string_view field) const;
  GameObject* object(std::string_view field) const;
};

struct UiWidgetField {
  enum class Kind { Number, Object, Label };  // Object and Label: an id
  Kind kind = Kind::Number;
  float fallback = 0.0f;  // a number left out
  float min = -1.0e5f, max = 1.0e5f;
};

// A widget the engine does not know, that the game lets files add.
struct UiWidgetType {
  std::map<std::string, UiWidgetField, std::less<>> fields;
  std::function<void(GameObject&, const UiWidgetArgs&)> add;
};

using UiWidgetRegistry = std::map<std::string, UiWidgetType, std::less<>>;

struct UiLayoutContext {
  std::shared_ptr<const Font> defaultFont;
  std::map<std::string, std::shared_ptr<const Font>, std::less<>> fonts;
  UiWidgetRegistry widgets;
  // The faults of style files told so far: screens that name one broken
  // style file fail each, and the fault is one line for all of them.
  mutable std::set<std::string, std::less<>> toldStyleFaults;
};

// The objects built by one layout or template, by id.
class UiControls {
 public:
  GameObject* root = nullptr;  // the node built for "root" or the template
  std::map<std::string, GameObject*, std::less<>> byId;

  GameObject* find(std::string_view id) const;
};

class UiLayout {
 public:
  // Reads and builds `file` under `parent`. Never throws; see ok()/error().
  static UiLayout load(const std::filesystem::path& file, GameObject& parent, const UiLayoutContext& context);
  // The same from text; `sourceName` names it in messages, and its folder
  // is where "style" is looked for.
  static UiLayout fromText(std::string_view json, std::string sourceName, GameObject& parent,
                           const UiLayoutContext& context);

  UiLayout();
  ~UiLayout();
  UiLayout(UiLayout&&) noexcept;
  UiLayout& operator=(UiLayout&&) noexcept;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }  // the one line logged
  const std::string& source() const { return source_; }
  const UiControls& controls() const { return controls_; }
  GameObject* root() const { return controls_.root; }

  // The object with `id`, or null, noting the id for the line of
  // reportMissingControls().
  GameObject* object(std::string_view id) const;
  // The component T on the object with `id`. When either is missing: the
  // id is noted for reportMissingControls() (nothing when the file itself
  // failed) and a stand-in T on an inactive object under the parent.
  template <class T>
  T& require(std::string_view id);
  // One error line naming every control asked for since the last call that
  // the file lacks; nothing when there is none. Call once the game has asked
  // for its controls.
  void reportMissingControls() const;

  // A gradient of the file's "gradients"; a missing one: one line, white.
  Gradient gradient(std::string_view name) const;

  // Builds a copy of template `name` as the last child of `parent`; its
  // ids resolve inside the copy. Unknown name: one line the first time,
  // nothing built (root null).
  UiControls instantiate(std::string_view name, GameObject& parent) const;
  bool hasTemplate(std::string_view name) const;

 private:
  struct Data;
  GameObject& standIn(std::string_view id);
  void reportMissing(std::string_view id, std::string_view what) const;
  std::string source_;
  std::string error_;
  UiControls controls_;
  GameObject* parent_ = nullptr;
  mutable std::vector<std::string> missing_;
  mutable std::set<std::string, std::less<>> reportedTemplates_;
  std::unique_ptr<Data> data_;
};

template <class T>
T& UiLayout::require(std::string_view id) {
  if (GameObject* found = controls_.find(id)) {
    if (T* component = found->template getComponent<T>()) return *component;
    reportMissing(id, "has no such widget");
  } else {
    reportMissing(id, "is not in the layout");
  }
  GameObject& placeholder = standIn(id);
  if (T* component = placeholder.template getComponent<T>()) return *component;
  return placeholder.template addComponent<T>();
}

}  // namespace engine
