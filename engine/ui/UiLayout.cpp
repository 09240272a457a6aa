// Reading a layout file: [1] JSON to node specs, every field checked and
// every fault one line with its place; [2] id references checked per
// scope; [3] objects and widgets built from the specs, then wired.
// Specs of templates are kept so instantiate() can build them later.
#include "engine/ui/UiLayout.h"

#include "engine/core/DataFile.h"
#include "engine/core/JsonParseFault.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StackLayout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <set>

namespace engine {
namespace {

using nlohmann::json;

// [1] Specs ----------------------------------------------------------------

struct NavSpec {
  // Automatic is what a control gets when "nav" or its "mode" is left out. "none" and "explicit"
  // have to be asked for.
  Navigation::Mode mode = Navigation::Mode::Automatic;
  // Ids as written, empty for no named neighbour. They stay text here because the objects do not
  // exist yet; Builder::wire() turns them into pointers once the whole tree is built.
  std::string up, down, left, right;
};

// The fields shared by button, slider and toggle. One of these per node is enough because
// setControl() refuses a second control. An empty `target` leaves the control's target graphic as
// the component set it.
struct SelectableSpec {
  bool interactable = true;
  ColorBlock colors;
  std::string target;
  bool tint = true;
  NavSpec nav;
  FocusRing focus;
};

// None means the node has no control at all. The other three exclude each other, since they share
// the one SelectableSpec of a node.
enum class ControlKind { None, Button, Slider, Toggle };

// One entry of a node's "widgets", already checked against its type. `numbers` holds an entry for
// each number field the type declares, with the fallback filled in, while `ids` holds only the
// fields that were given a non-empty id.
struct WidgetSpec {
  std::string name;
  UiWidgetType type;  // a copy: templates outlive the context they were read with
  std::map<std::string, float, std::less<>> numbers;
  std::map<std::string, std::string, std::less<>> ids;
};

// A node as plain data, so it can be checked in full before an object is made and, for a template,
// built again and again. The initial values are the defaults of the file format: readers leave a
// field alone when the JSON does not name it. The has... flags and the optionals record that a
// section was present, which an empty section such as "image": {} also counts as.
struct NodeSpec {
  std::string path;  // JSON pointer, for messages
  std::string name;
  std::string id;
  bool active = true;
  std::optional<RectLayoutValues> rect;
  std::optional<RectLayoutPortrait> portrait;
  bool safeArea = false;
  bool hasGroup = false;
  float groupAlpha = 1.0f;
  bool groupInteractable = true;
  bool groupBlocks = true;
  bool hasCanvas = false;
  glm::vec2 canvasReference = kUiReferenceSize;
  CanvasScaleMode canvasMode = CanvasScaleMode::MatchShortSide;
  bool hasImage = false;
  glm::vec4 imageColor{1.0f};
  float imageRadius = 0.0f, imageBorder = 0.0f;
  glm::vec4 imageBorderColor{1.0f};
  bool imageRaycast = true;
  bool hasLabel = false;
  std::string text;
  // Shared, so a template kept for later instantiate() calls keeps its font alive after the
  // context it was read with is gone.
  std::shared_ptr<const Font> font;
  float fontSize = 36.0f, minFontSize = 12.0f;
  glm::vec4 labelColor{1.0f};
  TextAlign align = TextAlign::Center;
  TextOverflow overflow = TextOverflow::Shrink;
  bool wrap = false, labelRaycast = false;
  bool hasMask = false, maskShowGraphic = true;
  ControlKind control = ControlKind::None;
  SelectableSpec selectable;
  // These defaults take part in the slider checks in Reader::node(), so a file that sets only some
  // of the four can still fail them.
  float sliderMin = 0.0f, sliderMax = 1.0f, sliderValue = 0.0f, sliderStep = 0.1f;
  bool sliderWhole = false;
  std::string sliderFill, sliderHandle, sliderTrack;
  bool toggleOn = false;
  std::string toggleCheckmark;
  bool hasScroll = false;
  std::string scrollContent, scrollViewport;
  float scrollPosition = 1.0f, scrollWheelStep = 120.0f;
  bool scrollClamp = true;
  bool hasStack = false;
  float stackSpacing = 0.0f, stackPadding = 0.0f;
  std::vector<WidgetSpec> widgets;
  std::vector<NodeSpec> children;
};

// Layout units are pixels of a screen whose short side is 1080: a number
// far beyond that is a slip of the keyboard, and one beyond a float's range
// (1e308) would turn into infinity and take its widget, or the screen, with it.
constexpr double kMaxLayoutNumber = 1.0e5;
// Upper bound for both "size" and "minSize" of a label, in place of the much wider general limit.
constexpr double kMaxFontSize = 1000.0;
// Far deeper than any screen nests (about six), shallow enough for the code
// that walks the tree.
constexpr int kMaxNodeDepth = 32;
// Templates that use templates multiply: a bound on what one tree may grow
// to, some fifty times the largest screen.
constexpr int kMaxNodes = 5000;

// JSON text of a faulty value, for messages. Text over 40 bytes is cut to 37 plus three dots, so a
// whole subtree given where a number belongs still makes a one-line fault.
std::string describe(const json& value) {
  std::string text = value.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// The %g form drops trailing zeros, so a limit of 1.0e5 reads as 100000 and 0.5 as 0.5 in a
// message, where std::to_string would write six decimals.
std::string compact(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The limits are printed with the value as it was written, not as the float it would have become.
std::string rangeFault(double min, double max, const json& value) {
  return "must be a number from " + compact(min) + " to " + compact(max) + ", got " + describe(value);
}

// Turns JSON into specs. Its methods return true on success and false after noting a fault, so
// callers chain them with && or || and stop at the first failure. A field that is absent counts as
// success and leaves the output untouched, which is how defaults work. One Reader serves a style
// file and then the layout that names it, so names from the style are known to the layout.
class Reader {
 public:
  Reader(const UiLayoutContext& context) : context_(context) {}

  std::string fault;  // "path: what", the first one only
  std::map<std::string, glm::vec4, std::less<>> palette;
  std::map<std::string, ColorBlock, std::less<>> colorBlocks;
  std::map<std::string, json, std::less<>> templates;  // as written, for "use"
  int nodes = 0;                                       // of the tree being read

  // Returns false so that a check can be written as return fail(...). Later faults are dropped,
  // because the first one is the cause and the rest may follow from it. An empty path, the
  // document itself, is shown as "/".
  bool fail(const std::string& path, const std::string& what) {
    if (fault.empty()) fault = (path.empty() ? std::string("/") : path) + ": " + what;
    return false;
  }

  // Rejects names outside `allowed`, so a misspelt field is reported instead of silently leaving
  // its default. It is also the check that `object` is an object, and has to run before its fields
  // are read: the single-field readers take a non-object for one with nothing in it.
  bool fields(const json& object, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!object.is_object()) return fail(path, "expected an object, got " + describe(object));
    for (const auto& item : object.items()) {
      bool known = false;
      for (const char* name : allowed) known = known || item.key() == name;
      if (!known) return fail(path + "/" + item.key(), "unknown field");
    }
    return true;
  }

  bool number(const json& object, const char* field, const std::string& path, float& out,
              double min = -kMaxLayoutNumber, double max = kMaxLayoutNumber) {
    const auto found = object.find(field);
    // Absent is not a fault: `out` keeps what the caller put there, be it a default, a colour
    // block's value or the landscape rect.
    if (found == object.end()) return true;
    if (!found->is_number()) return fail(path + "/" + field, "expected a number, got " + describe(*found));
    const double value = found->get<double>();
    // Compared as a double before the cast, so a number too large for a float is refused and never
    // becomes infinity. The test is written as "not inside the range" because a NaN fails both
    // comparisons and is then refused too.
    if (!(value >= min && value <= max)) return fail(path + "/" + field, rangeFault(min, max, *found));
    out = static_cast<float>(value);
    return true;
  }

  // Takes true and false only. Numbers and strings are faults, so 0 or "false" cannot slip in as a
  // truth value.
  bool boolean(const json& object, const char* field, const std::string& path, bool& out) {
    const auto found = object.find(field);
    if (found == object.end()) return true;
    if (!found->is_boolean())
      return fail(path + "/" + field, "expected true or false, got " + describe(*found));
    out = found->get<bool>();
    return true;
  }

  // An empty string is accepted and ends up the same as leaving the field out, since the ids and
  // names read through here use empty for none.
  bool string(const json& object, const char* field, const std::string& path, std::string& out) {
    const auto found = object.find(field);
    if (found == object.end()) return true;
    if (!found->is_string()) return fail(path + "/" + field, "expected a string, got " + describe(*found));
    out = found->get<std::string>();
    return true;
  }

  // `out` is written only after both numbers have passed, so a fault never leaves one half of the
  // pair changed.
  bool vec2(const json& object, const char* field, const std::string& path, glm::vec2& out) {
    const auto found = object.find(field);
    if (found == object.end()) return true;
    if (!found->is_array() || found->size() != 2 || !(*found)[0].is_number() || !(*found)[1].is_number())
      return fail(path + "/" + field, "expected [x, y] (two numbers), got " + describe(*found));
    const double x = (*found)[0].get<double>(), y = (*found)[1].get<double>();
    // The sign is taken off first, so one comparison bounds both ends; the general limit applies,
    // as no caller needs a narrower one here. A rule such as "greater than 0" is left to the
    // caller, as the canvas reference does.
    if (!(std::abs(x) <= kMaxLayoutNumber) || !(std::abs(y) <= kMaxLayoutNumber))
      return fail(path + "/" + field, "both numbers must lie within " + compact(kMaxLayoutNumber) +
                                          " of 0, got " + describe(*found));
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
  }

  // Accepts three forms: an array of 3 or 4 numbers, a palette name, or hex text. It takes the
  // value itself and not a field name, because palette entries and gradient keys have no enclosing
  // field to look up.
  bool colorValue(const json& value, const std::string& path, glm::vec4& out) {
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
      // Starts as opaque white, so an array of three leaves alpha at 1: [0.2, 0.4, 0.6] becomes
      // (0.2, 0.4, 0.6, 1).
      glm::vec4 c{1.0f};
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number())
          return fail(path, "colour components must be numbers, got " + describe(value));
        const double component = value[i].get<double>();
        if (!(component >= 0.0 && component <= 1.0))
          return fail(path, "colour components run from 0 to 1, got " + describe(value));
        c[static_cast<int>(i)] = static_cast<float>(component);
      }
      out = c;
      return true;
    }
    if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      // The palette comes before the hex form, so a name is looked up even if it begins with #.
      // While the palette itself is being read this also lets an entry name one already stored,
      // from the style file or from earlier in the same section, which is walked in key order.
      if (const auto named = palette.find(text); named != palette.end()) {
        out = named->second;
        return true;
      }
      // Length 7 is # and three pairs, length 9 adds a pair for alpha. Both leave an even number
      // of digits, so the loop below takes whole pairs.
      if (!text.empty() && text[0] == '#' && (text.size() == 7 || text.size() == 9)) {
        glm::vec4 c{1.0f};
        // `i` walks the text two characters at a time from after the #, `k` the colour component.
        // "#ff8000" gives ff = 255 to 1.0, 80 = 128 to about 0.502 and 00 to 0; with no fourth
        // pair alpha stays 1.
        for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
          const std::string pair = text.substr(i, 2);
          char* end = nullptr;
          const long byte = std::strtol(pair.c_str(), &end, 16);
          if (!end || *end != '\0') return fail(path, "'" + text + "' is not a #rrggbb or #rrggbbaa colour");
          c[static_cast<int>(k)] = static_cast<float>(byte) / 255.0f;
        }
        out = c;
        return true;
      }
      return fail(path, "'" + text + "' is neither a #rrggbb(aa) colour nor a palette name");
    }
    return fail(path,
                "expected a colour (\"#rrggbb\", a palette name or [r, g, b, a]), got " + describe(value));
  }

  // The field form of colorValue(). The path gets the field's name here, so a fault points at the
  // colour and not at the object around it.
  bool color(const json& object, const char* field, const std::string& path, glm::vec4& out) {
    const auto found = object.find(field);
    if (found == object.end()) return true;
    return colorValue(*found, path + "/" + field, out);
  }

  // Maps one of a fixed set of words to an enum value. The words are matched exactly, case
  // included.
  template <class E>
  bool choice(const json& object, const char* field, const std::string& path,
              std::initializer_list<std::pair<const char*, E>> options, E& out) {
    const auto found = object.find(field);
    if (found == object.end()) return true;
    // Collected while searching, so the fault can list the accepted words. The list is complete
    // when it is used, because the loop only ends without returning after passing every option.
    std::string names;
    for (const auto& [name, value] : options) {
      if (found->is_string() && found->get_ref<const std::string&>() == name) {
        out = value;
        return true;
      }
      names += names.empty() ? std::string("\"") + name + "\"" : std::string(", \"") + name + "\"";
    }
    return fail(path + "/" + field, "expected one of " + names + ", got " + describe(*found));
  }

  // The portrait variant: the fields it names replace the landscape ones.
  bool portraitRect(const json& value, const std::string& path, const RectLayoutValues& landscape,
                    RectLayoutPortrait& out) {
    if (!value.is_object()) return fail(path, "expected an object of rect fields, got " + describe(value));
    if (value.contains("portrait"))
      return fail(path + "/portrait", "a portrait rect has no portrait of its own");
    // Starting from the landscape values lets the same rect() read both variants. What comes out
    // is a full rect, of which only the fields the portrait names are kept below.
    RectLayoutValues v = landscape;
    // The null says that this rect may not hold a portrait itself, which is what ends the mutual
    // recursion between the two methods.
    if (!rect(value, path, v, nullptr)) return false;
    const auto given = [&](std::initializer_list<const char*> names) {
      for (const char* name : names)
        if (value.contains(name)) return true;
      return false;
    };
    // Only named fields are set, so the others go on following the landscape rect. {"pos": [0,
    // 40]} sets the offset alone. "anchor" counts for both corners, and "stretch" for all but the
    // scale, which has to be named to differ in portrait.
    if (given({"anchorMin", "anchor", "stretch"})) out.anchorMin = v.anchorMin;
    if (given({"anchorMax", "anchor", "stretch"})) out.anchorMax = v.anchorMax;
    if (given({"pivot", "stretch"})) out.pivot = v.pivot;
    if (given({"pos", "stretch"})) out.offset = v.offset;
    if (given({"size", "stretch"})) out.size = v.size;
    if (given({"scale"})) out.scale = v.scale;
    return true;
  }

  // Reads the shorthands first and the exact fields after them, so the more specific field wins
  // whatever the order in the file. `portrait` is null when a portrait rect is itself being read.
  bool rect(const json& value, const std::string& path, RectLayoutValues& out,
            std::optional<RectLayoutPortrait>* portrait) {
    if (!fields(value, path,
                {"anchorMin", "anchorMax", "anchor", "pivot", "pos", "size", "scale", "stretch", "portrait"}))
      return false;
    if (!portrait && value.contains("portrait"))
      return fail(path + "/portrait", "a portrait rect has no portrait of its own");
    // RectLayout's own stretch() works out the values, so the file and the code agree on what a
    // stretch is. The result replaces `out` as a whole, and therefore has to come before the other
    // fields: {"stretch": 10, "pos": [0, 5]} is a stretched rect with its offset then replaced.
    if (value.contains("stretch")) {
      float inset = 0.0f;
      if (!number(value, "stretch", path, inset)) return false;
      RectLayout stretched;
      stretched.stretch(inset);
      out = stretched.layout;
    }
    glm::vec2 anchor{0.0f};
    if (value.contains("anchor")) {
      if (!vec2(value, "anchor", path, anchor)) return false;
      // Both corners at one point; "anchorMin" or "anchorMax" beside it can still move one of
      // them, as they are read next.
      out.anchorMin = out.anchorMax = anchor;
    }
    if (!(vec2(value, "anchorMin", path, out.anchorMin) && vec2(value, "anchorMax", path, out.anchorMax) &&
          vec2(value, "pivot", path, out.pivot) && vec2(value, "pos", path, out.offset) &&
          vec2(value, "size", path, out.size) && vec2(value, "scale", path, out.scale)))
      return false;
    // Last, because the portrait starts from the landscape rect, which is complete only now. The
    // optional is filled even if the portrait object turns out to be empty.
    if (const auto p = value.find("portrait"); portrait && p != value.end()) {
      portrait->emplace();
      return portraitRect(*p, path + "/portrait", out, **portrait);
    }
    return true;
  }

  // Reads what the three kinds of control have in common. `extra` names the fields of the
  // particular kind, which are only allowed here and read by the caller. Pass each one the caller
  // reads, or it is refused as unknown.
  bool selectable(const json& value, const std::string& path, std::initializer_list<const char*> extra,
                  SelectableSpec& out) {
    // The check of fields() written out again, because the allowed names are joined at run time
    // and an initializer_list cannot be extended.
    std::vector<const char*> names{"interactable", "colors", "normal", "highlighted", "pressed",
                                   "disabled",     "target", "tint",   "nav",         "focus"};
    names.insert(names.end(), extra.begin(), extra.end());
    if (!value.is_object()) return fail(path, "expected an object, got " + describe(value));
    for (const auto& item : value.items()) {
      bool known = false;
      for (const char* name : names) known = known || item.key() == name;
      if (!known) return fail(path + "/" + item.key(), "unknown field");
    }
    // The named block comes first and fills all the colours; the single colours are read after it
    // and replace just their own. {"colors": "danger", "pressed": "#000000"} keeps three colours
    // of the block.
    if (const auto block = value.find("colors"); block != value.end()) {
      if (!block->is_string())
        return fail(path + "/colors", "expected the name of a colour block, got " + describe(*block));
      // Blocks are found only if readSheet() has stored them, so the "colors" sections have to be
      // read before the templates and the root.
      const auto found = colorBlocks.find(block->get_ref<const std::string&>());
      if (found == colorBlocks.end())
        return fail(path + "/colors", "no colour block named '" + block->get<std::string>() + "'");
      out.colors = found->second;
    }
    if (!boolean(value, "interactable", path, out.interactable) ||
        !color(value, "normal", path, out.colors.normal) ||
        !color(value, "highlighted", path, out.colors.highlighted) ||
        !color(value, "pressed", path, out.colors.pressed) ||
        !color(value, "disabled", path, out.colors.disabled) || !string(value, "target", path, out.target) ||
        !boolean(value, "tint", path, out.tint))
      return false;
    // Width and padding take the general number range, and what is left out keeps the default of
    // FocusRing.
    if (const auto focus = value.find("focus"); focus != value.end()) {
      const std::string at = path + "/focus";
      if (!fields(*focus, at, {"color", "width", "pad"}) || !color(*focus, "color", at, out.focus.color) ||
          !number(*focus, "width", at, out.focus.width) || !number(*focus, "pad", at, out.focus.padding))
        return false;
    }
    if (const auto nav = value.find("nav"); nav != value.end()) {
      const std::string at = path + "/nav";
      if (!fields(*nav, at, {"mode", "up", "down", "left", "right"})) return false;
      if (!choice<Navigation::Mode>(*nav, "mode", at,
                                    {{"auto", Navigation::Mode::Automatic},
                                     {"explicit", Navigation::Mode::Explicit},
                                     {"none", Navigation::Mode::None}},
                                    out.nav.mode))
        return false;
      // Only the type of the neighbours is checked here. Whether the ids exist is for
      // checkReferences(), since a neighbour may come later in the file.
      if (!string(*nav, "up", at, out.nav.up) || !string(*nav, "down", at, out.nav.down) ||
          !string(*nav, "left", at, out.nav.left) || !string(*nav, "right", at, out.nav.right))
        return false;
    }
    return true;
  }

  // The second control on a node fails here, whether written side by side or brought in by a
  // template: a node with "slider" that uses a template with "button" has both after merging.
  bool setControl(NodeSpec& spec, ControlKind kind, const std::string& path) {
    if (spec.control != ControlKind::None)
      return fail(path, "a node holds one control (button, slider or toggle)");
    spec.control = kind;
    return true;
  }

  // A colour block: the colours it names over the defaults of a control.
  bool colorBlock(const json& value, const std::string& path, ColorBlock& out) {
    return fields(value, path, {"normal", "highlighted", "pressed", "disabled"}) &&
           color(value, "normal", path, out.normal) && color(value, "highlighted", path, out.highlighted) &&
           color(value, "pressed", path, out.pressed) && color(value, "disabled", path, out.disabled);
  }

  // The node a "use" stands for: the template's fields (its own "use"
  // first) with the node's over them. `using` holds the templates on the
  // way, so one that comes back to itself is a fault, not a loop.
  bool expand(const json& value, const std::string& path, json& out, std::vector<std::string>& using_) {
    // The caller must have seen that "use" is there, since at() throws on an absent key.
    const json& use = value.at("use");
    if (!use.is_string()) return fail(path + "/use", "expected a template name, got " + describe(use));
    const std::string& name = use.get_ref<const std::string&>();
    const auto found = templates.find(name);
    if (found == templates.end()) return fail(path + "/use", "no template named '" + name + "'");
    // Catches a chain of "use" that returns to a template already on it, such as a uses b and b
    // uses a. It sees only the chain of one node; a template whose child uses it again starts a
    // new chain and is stopped by the depth and node limits in node().
    for (const std::string& outer : using_)
      if (outer == name) return fail(path + "/use", "template '" + name + "' uses itself");
    if (!found->second.is_object()) return fail(path + "/use", "template '" + name + "' is not an object");
    using_.push_back(name);
    // The recursion goes down to the template that uses no other, copies it, and merges the users
    // over it on the way back. With a using b and a node using a, `out` is b, then a over b, then
    // the node over both.
    if (found->second.contains("use")) {
      if (!expand(found->second, path, out, using_)) return false;
    } else {
      out = found->second;
    }
    // Taken off again so that the list holds only the templates still being expanded.
    using_.pop_back();
    mergeOver(out, value);
    return true;
  }

  // Objects are merged field by field; anything else, arrays included, is replaced whole. A
  // template's image {"color": "red", "radius": 8} under a node's {"color": "blue"} keeps the
  // radius, while a node that gives "children" replaces the template's children and does not add
  // to them.
  static void mergeOver(json& base, const json& over) {
    for (const auto& item : over.items()) {
      // "use" has done its work and must not reach the merged node, where node() would call it an
      // unknown field.
      if (item.key() == "use") continue;
      // Makes a null entry when the base lacks the key, which then takes the value through the
      // else branch.
      json& into = base[item.key()];
      if (into.is_object() && item.value().is_object()) {
        mergeOver(into, item.value());
      } else {
        into = item.value();
      }
    }
  }

  // The set of widgets and their fields comes from the context, so a new widget needs no change
  // here. The fields its type declares decide what is accepted, what the numbers may be and which
  // of them are ids.
  bool widgets(const json& value, const std::string& path, std::vector<WidgetSpec>& out) {
    if (!value.is_object())
      return fail(path, "expected an object of widgets by name, got " + describe(value));
    for (const auto& item : value.items()) {
      const std::string at = path + "/" + item.key();
      const auto type = context_.widgets.find(item.key());
      if (type == context_.widgets.end()) return fail(at, "no widget named '" + item.key() + "'");
      if (!item.value().is_object())
        return fail(at, "expected an object of fields, got " + describe(item.value()));
      // Copies the type with its add function, so buildTree() can add the widget long after the
      // context has gone.
      WidgetSpec widget{item.key(), type->second, {}, {}};
      // Two passes are needed: this one over the written fields finds names the type does not
      // know, the next over the declared fields finds those left out and gives them their
      // fallback.
      for (const auto& field : item.value().items())
        if (type->second.fields.count(field.key()) == 0) return fail(at + "/" + field.key(), "unknown field");
      for (const auto& [name, field] : type->second.fields) {
        if (field.kind == UiWidgetField::Kind::Number) {
          // The fallback is in place before reading, and an absent field leaves it there; the
          // type's range is applied only to a number the file gives.
          float number = field.fallback;
          if (!this->number(item.value(), name.c_str(), at, number, field.min, field.max)) return false;
          widget.numbers.emplace(name, number);
        } else {
          std::string id;
          if (!string(item.value(), name.c_str(), at, id)) return false;
          // An empty id is not stored, so UiWidgetArgs::object() returns null for it and
          // checkReferences() has nothing to look up.
          if (!id.empty()) widget.ids.emplace(name, id);
        }
      }
      out.push_back(std::move(widget));
    }
    return true;
  }

  // Fills `out` from one node and, through "children", from all below it. It stops at the first
  // fault and returns false with `out` half filled, so the caller has to drop the spec. Ids are
  // only collected as text; collectIds() and checkReferences() must pass before the spec is built.
  bool node(const json& written, const std::string& path, NodeSpec& out, int depth = 1) {
    out.path = path;
    // Also what ends a template with a child that uses the same template, since each level of that
    // looks like a new node to expand().
    if (depth > kMaxNodeDepth)
      return fail(path, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
    // Counts nodes as they are after expansion. A root with ten children, each using a template of
    // 500 nodes, comes to 1 + 10 * 500 = 5001 and is refused, though the file is short. The caller
    // sets the count back to 0 before each tree.
    if (++nodes > kMaxNodes)
      return fail(path, "more than " + std::to_string(kMaxNodes) + " nodes once the templates are used");
    json expanded;
    if (written.is_object() && written.contains("use")) {
      std::vector<std::string> using_;
      if (!expand(written, path, expanded, using_)) return false;
    }
    // A successful expand() always gives an object, so null means that no template was used, and
    // the common case reads the written node without copying it. Faults carry the path of the
    // using node, even for a field that came from its template.
    const json& value = expanded.is_null() ? written : expanded;
    if (!fields(value, path,
                {"name", "id", "active", "rect", "safeArea", "group", "canvas", "image", "label", "mask",
                 "button", "slider", "toggle", "scroll", "stack", "widgets", "children"}))
      return false;
    if (!string(value, "name", path, out.name) || !string(value, "id", path, out.id) ||
        !boolean(value, "active", path, out.active))
      return false;
    // The name falls back to the id and then to a plain word, so the object made from this spec
    // has one in any case. The id itself is not filled in: a node without one cannot be found or
    // referred to.
    if (out.name.empty()) out.name = out.id.empty() ? "node" : out.id;
    if (const auto r = value.find("rect"); r != value.end()) {
      // The optional is filled even for an empty "rect": {}, which asks for a RectLayout with its
      // default values. Without "rect" the object gets none, and checkReferences() then refuses it
      // where a rect must be moved.
      out.rect.emplace();
      if (!rect(*r, path + "/rect", *out.rect, &out.portrait)) return false;
    }
    if (!boolean(value, "safeArea", path, out.safeArea)) return false;
    if (const auto g = value.find("group"); g != value.end()) {
      const std::string at = path + "/group";
      out.hasGroup = true;
      // Alpha is held to 0 to 1. An empty group is valid and changes nothing by itself, as its
      // defaults are opaque, interactable and blocking.
      if (!fields(*g, at, {"alpha", "interactable", "blocksRaycasts"}) ||
          !number(*g, "alpha", at, out.groupAlpha, 0.0, 1.0) ||
          !boolean(*g, "interactable", at, out.groupInteractable) ||
          !boolean(*g, "blocksRaycasts", at, out.groupBlocks))
        return false;
    }
    if (const auto c = value.find("canvas"); c != value.end()) {
      const std::string at = path + "/canvas";
      out.hasCanvas = true;
      if (!fields(*c, at, {"reference", "match"}) || !vec2(*c, "reference", at, out.canvasReference) ||
          !choice<CanvasScaleMode>(*c, "match", at,
                                   {{"shortSide", CanvasScaleMode::MatchShortSide},
                                    {"height", CanvasScaleMode::MatchHeight},
                                    {"width", CanvasScaleMode::MatchWidth}},
                                   out.canvasMode))
        return false;
      // vec2() allows zero and negative numbers within the limit, as positions need them; a
      // reference size does not make sense with either.
      if (!(out.canvasReference.x > 0.0f) || !(out.canvasReference.y > 0.0f))
        return fail(at + "/reference", "both sides must be greater than 0");
    }
    if (const auto i = value.find("image"); i != value.end()) {
      const std::string at = path + "/image";
      out.hasImage = true;
      // Radius and border are lengths, so their lower limit is 0 in place of the negative general
      // limit.
      if (!fields(*i, at, {"color", "radius", "border", "borderColor", "raycast"}) ||
          !color(*i, "color", at, out.imageColor) || !number(*i, "radius", at, out.imageRadius, 0.0) ||
          !number(*i, "border", at, out.imageBorder, 0.0) ||
          !color(*i, "borderColor", at, out.imageBorderColor) ||
          !boolean(*i, "raycast", at, out.imageRaycast))
        return false;
    }
    if (const auto l = value.find("label"); l != value.end()) {
      const std::string at = path + "/label";
      out.hasLabel = true;
      std::string fontName;
      if (!fields(*l, at,
                  {"text", "font", "size", "color", "align", "overflow", "minSize", "wrap", "raycast"}) ||
          !string(*l, "text", at, out.text) || !string(*l, "font", at, fontName) ||
          !number(*l, "size", at, out.fontSize, 1.0, kMaxFontSize) ||
          !color(*l, "color", at, out.labelColor) ||
          !choice<TextAlign>(
              *l, "align", at,
              {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}},
              out.align) ||
          !choice<TextOverflow>(*l, "overflow", at,
                                {{"shrink", TextOverflow::Shrink}, {"ellipsis", TextOverflow::Ellipsis}},
                                out.overflow) ||
          !number(*l, "minSize", at, out.minFontSize, 1.0, kMaxFontSize) ||
          !boolean(*l, "wrap", at, out.wrap) || !boolean(*l, "raycast", at, out.labelRaycast))
        return false;
      // The font is settled while reading, so an unknown name is a fault with its place and not a
      // label without text later. An empty name is the same as none and takes the context's
      // default.
      if (fontName.empty()) {
        out.font = context_.defaultFont;
      } else if (const auto found = context_.fonts.find(fontName); found != context_.fonts.end()) {
        out.font = found->second;
      } else {
        return fail(at + "/font", "no font named '" + fontName + "'");
      }
    }
    if (const auto m = value.find("mask"); m != value.end()) {
      out.hasMask = true;
      if (!fields(*m, path + "/mask", {"showGraphic"}) ||
          !boolean(*m, "showGraphic", path + "/mask", out.maskShowGraphic))
        return false;
    }
    if (const auto b = value.find("button"); b != value.end()) {
      // setControl() goes first, so a second control is reported as such before any of its fields
      // is looked at.
      if (!setControl(out, ControlKind::Button, path + "/button") ||
          !selectable(*b, path + "/button", {}, out.selectable))
        return false;
    }
    if (const auto s = value.find("slider"); s != value.end()) {
      const std::string at = path + "/slider";
      if (!setControl(out, ControlKind::Slider, at) ||
          !selectable(*s, at, {"min", "max", "value", "step", "whole", "fill", "handle", "track"},
                      out.selectable) ||
          !number(*s, "min", at, out.sliderMin) || !number(*s, "max", at, out.sliderMax) ||
          !number(*s, "value", at, out.sliderValue) || !number(*s, "step", at, out.sliderStep) ||
          !boolean(*s, "whole", at, out.sliderWhole) || !string(*s, "fill", at, out.sliderFill) ||
          !string(*s, "handle", at, out.sliderHandle) || !string(*s, "track", at, out.sliderTrack))
        return false;
      // A step larger than the range, or none at all, makes one arrow press
      // throw the value to an end or leave it where it is.
      if (!(out.sliderMax > out.sliderMin)) return fail(at + "/max", "must be greater than \"min\"");
      // Checked on the values after defaults, so fields left out count too. {"max": 0.05} fails on
      // the default step of 0.1, which is larger than the range of 0.05, and {"min": 1, "max": 10}
      // fails on the default value of 0, which lies below the minimum.
      const float range = out.sliderMax - out.sliderMin;
      if (!(out.sliderStep > 0.0f && out.sliderStep <= range))
        return fail(at + "/step", "must be greater than 0 and at most max - min (" + compact(range) + ")");
      if (!(out.sliderValue >= out.sliderMin && out.sliderValue <= out.sliderMax))
        return fail(at + "/value", "must lie between \"min\" and \"max\"");
    }
    if (const auto t = value.find("toggle"); t != value.end()) {
      const std::string at = path + "/toggle";
      // The kind's own two fields are named to selectable() as extras and read after it; the
      // checkmark is an id, resolved when the tree is wired.
      if (!setControl(out, ControlKind::Toggle, at) ||
          !selectable(*t, at, {"on", "checkmark"}, out.selectable) || !boolean(*t, "on", at, out.toggleOn) ||
          !string(*t, "checkmark", at, out.toggleCheckmark))
        return false;
    }
    if (const auto s = value.find("scroll"); s != value.end()) {
      const std::string at = path + "/scroll";
      out.hasScroll = true;
      if (!fields(*s, at, {"content", "viewport", "position", "clamp", "wheelStep"}) ||
          !string(*s, "content", at, out.scrollContent) || !string(*s, "viewport", at, out.scrollViewport) ||
          !number(*s, "position", at, out.scrollPosition, 0.0, 1.0) ||
          !boolean(*s, "clamp", at, out.scrollClamp) ||
          !number(*s, "wheelStep", at, out.scrollWheelStep, 0.0))
        return false;
      // The viewport may be left out, but then the node needs a rect of its own, which
      // checkReferences() checks. The content has no such replacement.
      if (out.scrollContent.empty())
        return fail(at + "/content", "a scroll view needs the id of its content");
    }
    if (const auto k = value.find("stack"); k != value.end()) {
      out.hasStack = true;
      if (!fields(*k, path + "/stack", {"spacing", "padding"}) ||
          !number(*k, "spacing", path + "/stack", out.stackSpacing) ||
          !number(*k, "padding", path + "/stack", out.stackPadding))
        return false;
    }
    if (const auto w = value.find("widgets"); w != value.end())
      if (!widgets(*w, path + "/widgets", out.widgets)) return false;
    if (const auto c = value.find("children"); c != value.end()) {
      if (!c->is_array()) return fail(path + "/children", "expected an array of nodes, got " + describe(*c));
      // Sized once before reading, so the references handed to the recursive calls stay valid.
      // Growing the vector child by child would move the specs.
      out.children.resize(c->size());
      // The index is part of each child's path, so a fault names it by position even when it has
      // no name or id, as in /root/children/2/label/size.
      for (std::size_t i = 0; i < c->size(); ++i)
        if (!node((*c)[i], path + "/children/" + std::to_string(i), out.children[i], depth + 1)) return false;
    }
    return true;
  }

 private:
  // Held by reference, so the context must outlive the Reader. The specs do not depend on it, as
  // they copy the widget types and share the fonts.
  const UiLayoutContext& context_;
};

// [2] References -------------------------------------------------------------

bool collectIds(const NodeSpec& node, std::map<std::string, const NodeSpec*, std::less<>>& ids,
                Reader& reader) {
  // Ids are optional, and a node without one is skipped. One map covers one whole tree, so a
  // template that holds ids can be used only once within a tree: a second use brings the same ids
  // again and is a fault here.
  if (!node.id.empty()) {
    // The map keeps addresses into the spec tree, which must not be moved or changed while the map
    // is in use.
    if (!ids.emplace(node.id, &node).second)
      return reader.fail(node.path + "/id", "id '" + node.id + "' is used twice");
  }
  for (const NodeSpec& child : node.children)
    if (!collectIds(child, ids, reader)) return false;
  return true;
}

// Checks that each id a node names exists in the same tree and that the node it means has what
// wire() will take from it. That is why wire() can look things up without reporting anything. A
// template is checked alone, so its ids can only refer to its own nodes, wherever it is used.
bool checkReferences(const NodeSpec& node, const std::map<std::string, const NodeSpec*, std::less<>>& ids,
                     Reader& reader) {
  const auto check = [&](const std::string& id, const std::string& field, bool needsRect) {
    // Empty stands for "not given" and is fine, which lets the calls below pass the fields as they
    // are.
    if (id.empty()) return true;
    const auto found = ids.find(id);
    if (found == ids.end()) return reader.fail(node.path + field, "no node with id '" + id + "'");
    // A slider moves its fill and handle, and a scroll view its content, through their RectLayout.
    // Without this check rectOf() would hand over null and the part would just stand still.
    if (needsRect && !found->second->rect)
      return reader.fail(node.path + field, "node '" + id + "' has no rect to move");
    return true;
  };
  // The kind's name as it is in the JSON, for the path of a fault. It is used only where the node
  // has a control, so the last branch does not matter for None.
  const std::string control = node.control == ControlKind::Button   ? "/button"
                              : node.control == ControlKind::Slider ? "/slider"
                                                                    : "/toggle";
  if (node.control != ControlKind::None) {
    const NavSpec& nav = node.selectable.nav;
    if (!check(node.selectable.target, control + "/target", false) ||
        !check(nav.up, control + "/nav/up", false) || !check(nav.down, control + "/nav/down", false) ||
        !check(nav.left, control + "/nav/left", false) || !check(nav.right, control + "/nav/right", false))
      return false;
    // The target is known to exist by now, so at() cannot throw. It must have an image because
    // wire() takes the UiImage from it.
    if (!node.selectable.target.empty() && !ids.at(node.selectable.target)->hasImage)
      return reader.fail(node.path + control + "/target",
                         "node '" + node.selectable.target + "' has no image");
  }
  // No test for the kind is needed here: these fields are empty unless their section was read, and
  // empty ids pass.
  if (!check(node.sliderFill, "/slider/fill", true) || !check(node.sliderHandle, "/slider/handle", true) ||
      !check(node.sliderTrack, "/slider/track", true) ||
      !check(node.toggleCheckmark, "/toggle/checkmark", false) ||
      !check(node.scrollContent, "/scroll/content", true) ||
      !check(node.scrollViewport, "/scroll/viewport", true))
    return false;
  for (const WidgetSpec& widget : node.widgets) {
    for (const auto& [field, id] : widget.ids) {
      const std::string at = "/widgets/" + widget.name + "/" + field;
      if (!check(id, at, false)) return false;
      // Existence alone is enough for other id fields; one declared as a label also has to carry
      // text. The stored ids are never empty, so both lookups succeed after check().
      if (widget.type.fields.at(field).kind == UiWidgetField::Kind::Label && !ids.at(id)->hasLabel)
        return reader.fail(node.path + at, "node '" + id + "' has no label");
    }
  }
  if (node.hasScroll && node.scrollViewport.empty() && !node.rect)
    return reader.fail(node.path + "/scroll", "a scroll view without a viewport needs a rect of its own");
  for (const NodeSpec& child : node.children)
    if (!checkReferences(child, ids, reader)) return false;
  return true;
}

// [3] Building ---------------------------------------------------------------

struct Builder {
  // The tree is made in two passes with the same specs: build() creates objects and fills
  // `controls`, then wire() uses `controls` to connect them. Both references must stay valid
  // through the two.
  Scene& scene;
  UiControls& controls;

  // Makes the object for `spec` and everything below it, with all settings that need no other
  // object. What refers to an object by id waits for wire(), since the object may not exist yet.
  GameObject& build(const NodeSpec& spec, GameObject& parent) {
    GameObject& object = scene.createObject(spec.name, &parent);
    // Switched off before anything is added, so a hidden screen wakes
    // nothing until it is first shown.
    if (!spec.active) object.setActive(false);
    // Recorded as soon as the object exists. collectIds() has ruled out duplicates, so emplace()
    // does not meet an id already there.
    if (!spec.id.empty()) controls.byId.emplace(spec.id, &object);
    if (spec.hasCanvas) {
      Canvas& canvas = object.addComponent<Canvas>();
      canvas.referenceSize = spec.canvasReference;
      canvas.scaleMode = spec.canvasMode;
    }
    if (spec.rect) {
      RectLayout& rect = object.addComponent<RectLayout>();
      rect.layout = *spec.rect;
      // Passed on as an optional, so a rect without a portrait variant stays distinct from one
      // with an empty variant.
      rect.portrait = spec.portrait;
    }
    if (spec.safeArea) object.addComponent<SafeArea>();
    if (spec.hasGroup) {
      CanvasGroup& group = object.addComponent<CanvasGroup>();
      group.alpha = spec.groupAlpha;
      group.interactable = spec.groupInteractable;
      group.blocksRaycasts = spec.groupBlocks;
    }
    if (spec.hasMask) object.addComponent<Mask>().showGraphic = spec.maskShowGraphic;
    if (spec.hasImage) {
      UiImage& image = object.addComponent<UiImage>();
      image.color = spec.imageColor;
      image.cornerRadius = spec.imageRadius;
      image.borderWidth = spec.imageBorder;
      image.borderColor = spec.imageBorderColor;
      image.raycastTarget = spec.imageRaycast;
    }
    if (spec.hasLabel) {
      Label& label = object.addComponent<Label>();
      label.text = spec.text;
      label.font = spec.font;
      label.fontSize = spec.fontSize;
      label.color = spec.labelColor;
      label.align = spec.align;
      label.overflow = spec.overflow;
      label.minFontSize = spec.minFontSize;
      label.wrap = spec.wrap;
      label.raycastTarget = spec.labelRaycast;
    }
    // Set by whichever of the three kinds the spec names, so the shared settings below are written
    // once for all of them.
    Selectable* control = nullptr;
    if (spec.control == ControlKind::Button) control = &object.addComponent<Button>();
    if (spec.control == ControlKind::Slider) {
      // The range and the step are set now, the value only in wire(), when the slider's parts are
      // known as well.
      Slider& slider = object.addComponent<Slider>();
      slider.minValue = spec.sliderMin;
      slider.maxValue = spec.sliderMax;
      slider.wholeNumbers = spec.sliderWhole;
      slider.step = spec.sliderStep;
      control = &slider;
    }
    if (spec.control == ControlKind::Toggle) control = &object.addComponent<Toggle>();
    if (control) {
      control->interactable = spec.selectable.interactable;
      control->colors = spec.selectable.colors;
      control->tint = spec.selectable.tint;
      control->focusRing = spec.selectable.focus;
      // Just the mode. The four neighbours are objects and follow in wire().
      control->navigation.mode = spec.selectable.nav.mode;
    }
    if (spec.hasScroll) {
      ScrollView& view = object.addComponent<ScrollView>();
      view.clampPlayer = spec.scrollClamp;
      view.wheelStep = spec.scrollWheelStep;
    }
    // Children are made in the order of the spec. wire() relies on this when it pairs them again
    // by index.
    for (const NodeSpec& child : spec.children) build(child, object);
    if (spec.hasStack) {
      // After the children, because arrange() needs them in place. Added before them, it would
      // have nothing to lay out.
      StackLayout& stack = object.addComponent<StackLayout>();
      stack.spacing = spec.stackSpacing;
      stack.padding = spec.stackPadding;
      stack.arrange();
    }
    return object;
  }

  // References need the whole tree built first.
  void wire(const NodeSpec& spec, GameObject& object) {
    // Null for an empty id. For others the lookup succeeds, as checkReferences() passed over the
    // same specs.
    const auto byId = [&](const std::string& id) { return id.empty() ? nullptr : controls.find(id); };
    const auto rectOf = [&](const std::string& id) {
      GameObject* target = byId(id);
      return target ? target->getComponent<RectLayout>() : nullptr;
    };
    // Finds a button, slider or toggle alike, since all three are Selectables.
    if (Selectable* control = object.getComponent<Selectable>()) {
      // Assigned only when a target is named, so that otherwise the control keeps the graphic it
      // has. The neighbours below are assigned in any case, null meaning none.
      if (GameObject* target = byId(spec.selectable.target))
        control->targetGraphic = target->getComponent<UiImage>();
      control->navigation.up = byId(spec.selectable.nav.up);
      control->navigation.down = byId(spec.selectable.nav.down);
      control->navigation.left = byId(spec.selectable.nav.left);
      control->navigation.right = byId(spec.selectable.nav.right);
    }
    if (auto* slider = object.getComponent<Slider>()) {
      slider->fillRect = rectOf(spec.sliderFill);
      slider->handleRect = rectOf(spec.sliderHandle);
      slider->trackRect = rectOf(spec.sliderTrack);
      // After the three rects and after build() has set the range, so setting the value already
      // has everything it may act on. Starting values do not count as changes, hence no
      // notification.
      slider->setValueWithoutNotify(spec.sliderValue);
    }
    if (auto* toggle = object.getComponent<Toggle>()) {
      toggle->checkmark = byId(spec.toggleCheckmark);
      toggle->setIsOnWithoutNotify(spec.toggleOn);
    }
    if (auto* view = object.getComponent<ScrollView>()) {
      // As with the slider, the rects come before the position, which needs them to mean anything.
      // The viewport may be null here.
      view->content = rectOf(spec.scrollContent);
      view->viewport = rectOf(spec.scrollViewport);
      view->setVerticalNormalizedPosition(spec.scrollPosition);
    }
    // Widgets come after this object's own references are set. The objects passed to them exist,
    // wherever in the tree they are, but those further down are not wired yet, so an add function
    // must not count on their slider values or neighbours.
    for (const WidgetSpec& widget : spec.widgets) {
      UiWidgetArgs args;
      args.numbers = widget.numbers;
      for (const auto& [field, id] : widget.ids) args.objects.emplace(field, byId(id));
      // The add function may be unset; the widget is then checked like others but adds nothing.
      if (widget.type.add) widget.type.add(object, args);
    }
    // Child `i` of the object is taken to be child `i` of the spec. An add function that put a new
    // child in front of those already there would shift the pairs and wire the wrong objects.
    for (std::size_t i = 0; i < spec.children.size(); ++i) wire(spec.children[i], object.child(i));
  }
};

// Builds one copy of `spec` under `parent`. Each call has its own map of ids, so copies of the
// same template do not mix. The spec must have passed collectIds() and checkReferences(), as no
// fault can be told from here on.
UiControls buildTree(const NodeSpec& spec, GameObject& parent) {
  UiControls controls;
  Builder builder{parent.scene(), controls};
  GameObject& root = builder.build(spec, parent);
  controls.root = &root;
  builder.wire(spec, root);
  return controls;
}

// The named parts of a file or of its style: what its nodes refer to.
struct Sheet {
  // Finished specs, ready for buildTree(). The Reader has a map of the same name with the raw
  // JSON, which is what "use" needs for merging.
  std::map<std::string, NodeSpec, std::less<>> templates;
  std::map<std::string, Gradient, std::less<>> gradients;
};

// Reads a list of [time, colour] pairs, with colours in any form colorValue() takes, palette names
// included. Keys are kept in the order written. On a fault `out` may hold the keys before it, and
// the caller drops it.
bool gradientValue(const json& value, const std::string& at, Reader& reader, Gradient& out) {
  if (!value.is_array()) return reader.fail(at, "expected [[time, colour], ...]");
  for (std::size_t i = 0; i < value.size(); ++i) {
    const json& key = value[i];
    const std::string keyAt = at + "/" + std::to_string(i);
    if (!key.is_array() || key.size() != 2 || !key[0].is_number())
      return reader.fail(keyAt, "expected [time, colour], got " + describe(key));
    const double time = key[0].get<double>();
    if (!(time >= 0.0 && time <= 1.0)) return reader.fail(keyAt + "/0", "the time runs from 0 to 1");
    GradientKey k;
    k.time = static_cast<float>(time);
    if (!reader.colorValue(key[1], keyAt + "/1", k.color)) return false;
    out.keys.push_back(k);
  }
  return true;
}

// Adds the palette, gradients, colour blocks and templates of `document`
// to those read before (its style's); a name given twice is a fault,
// `twice` saying where the first one is.
bool readSheet(const json& document, Reader& reader, Sheet& out, const std::string& twice) {
  // Null both for an absent section and for one of the wrong type. The two are told apart by
  // reader.fault, which is looked at once after the last section.
  const auto section = [&](const char* name, const char* what) -> const json* {
    const auto found = document.find(name);
    if (found == document.end()) return nullptr;
    if (!found->is_object()) {
      reader.fail(std::string("/") + name, std::string("expected an object of ") + what);
      return nullptr;
    }
    return &*found;
  };
  // Turns the result of an emplace() into a check: the fault is raised only when the name was
  // already taken.
  const auto fresh = [&](bool added, const std::string& at, const std::string& name) {
    return added || reader.fail(at, "'" + name + "' is named" + (twice.empty() ? " twice" : twice));
  };
  // The palette is read first because gradients, colour blocks and nodes may all use its names.
  if (const json* palette = section("palette", "named colours")) {
    for (const auto& item : palette->items()) {
      const std::string at = "/palette/" + item.key();
      glm::vec4 color{1.0f};
      if (!reader.colorValue(item.value(), at, color) ||
          !fresh(reader.palette.emplace(item.key(), color).second, at, item.key()))
        return false;
    }
  }
  if (const json* gradients = section("gradients", "named gradients")) {
    for (const auto& item : gradients->items()) {
      const std::string at = "/gradients/" + item.key();
      Gradient gradient;
      if (!gradientValue(item.value(), at, reader, gradient) ||
          !fresh(out.gradients.emplace(item.key(), std::move(gradient)).second, at, item.key()))
        return false;
    }
  }
  if (const json* blocks = section("colors", "named colour blocks")) {
    for (const auto& item : blocks->items()) {
      const std::string at = "/colors/" + item.key();
      ColorBlock block;
      if (!reader.colorBlock(item.value(), at, block) ||
          !fresh(reader.colorBlocks.emplace(item.key(), block).second, at, item.key()))
        return false;
    }
  }
  const json* templates = section("templates", "named nodes");
  // This is where a section that was not an object makes the read fail, since section() could only
  // return null for it.
  if (!reader.fault.empty()) return false;
  if (!templates) return true;
  // All of them first: a template may use one written after it.
  for (const auto& item : templates->items())
    if (!fresh(reader.templates.emplace(item.key(), item.value()).second, "/templates/" + item.key(),
               item.key()))
      return false;
  // Read those a template uses before it, so a fault is told at its own
  // template rather than at one that uses it.
  const auto usesBelow = [&](const json& node) {
    // Counts the templates along the chain of "use". With a using b and b using c, a has 2 steps,
    // b 1 and c 0, so c is read first. The count is capped just above the number of templates, so
    // a chain that goes in a circle ends here and is left for expand() to report.
    std::size_t steps = 0;
    for (const json* at = &node; steps <= reader.templates.size() && at->is_object() && at->contains("use");
         ++steps) {
      const json& use = at->at("use");
      const auto next =
          use.is_string() ? reader.templates.find(use.get_ref<const std::string&>()) : reader.templates.end();
      // An unknown template or a "use" that is not text just ends the count; expand() reports it
      // when the node is read.
      if (next == reader.templates.end()) break;
      at = &next->second;
    }
    return steps;
  };
  std::vector<std::pair<std::size_t, std::string>> order;
  for (const auto& item : templates->items()) order.emplace_back(usesBelow(item.value()), item.key());
  // By steps first and by name among equals, so the same file always reports the same fault first.
  std::sort(order.begin(), order.end());
  for (const auto& [steps, name] : order) {
    const json& value = templates->at(name);
    // A fresh spec and count for each template: the node limit is per tree, not for the section as
    // a whole.
    NodeSpec spec;
    reader.nodes = 0;
    if (!reader.node(value, "/templates/" + name, spec)) return false;
    std::map<std::string, const NodeSpec*, std::less<>> ids;
    // Every template is checked here even if nothing uses it, so instantiate() can build it later
    // without a way to fail on its content.
    if (!collectIds(spec, ids, reader) || !checkReferences(spec, ids, reader)) return false;
    // Moving the spec leaves the addresses in `ids` of no use, which is fine as the map is done
    // with.
    out.templates.emplace(name, std::move(spec));
  }
  return true;
}

}  // namespace

// Defined here so that the spec types and the JSON library stay inside this file; it adds nothing
// to Sheet.
struct UiLayout::Data : Sheet {};

// Number fields the widget type declares are present, with their fallback if the file left them
// out. The 0 is therefore for a name the type does not declare as a number.
float UiWidgetArgs::number(std::string_view field) const {
  const auto found = numbers.find(field);
  return found == numbers.end() ? 0.0f : found->second;
}

// Null means that the file gave no id for the field, or that the type has no such field. An add
// function has to handle null for any id its widget can do without.
GameObject* UiWidgetArgs::object(std::string_view field) const {
  const auto found = objects.find(field);
  return found == objects.end() ? nullptr : found->second;
}

// Silent on an unknown id, unlike UiLayout::object(), which also notes it for the report.
GameObject* UiControls::find(std::string_view id) const {
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second;
}

// The data exists from the start, so a layout that failed to load still answers hasTemplate(),
// gradient() and instantiate() as an empty one.
UiLayout::UiLayout() : data_(std::make_unique<Data>()) {}
UiLayout::~UiLayout() {
  // The last chance to tell of controls that were asked for and not found, if nobody called for
  // the report earlier.
  reportMissingControls();
}
// Defined here and not in the class, because moving or destroying the pointer to Data needs the
// complete type.
UiLayout::UiLayout(UiLayout&&) noexcept = default;
UiLayout& UiLayout::operator=(UiLayout&&) noexcept = default;

// Does not throw away the failure: an unreadable file gives a layout with an error, its source and
// its parent set, so the caller can go on and standIn() still has a scene to work in.
UiLayout UiLayout::load(const std::filesystem::path& file, GameObject& parent,
                        const UiLayoutContext& context) {
  DataFile read = readDataFile(file, kMaxDataFileBytes, "a screen file");
  if (!read.ok()) {
    UiLayout layout;
    layout.source_ = file.string();
    layout.parent_ = &parent;
    layout.error_ = layout.source_ + ": " +
                    (read.kind == DataFileFault::CannotOpen ? "cannot open the file" : read.fault);
    Log::error(layout.error_);
    return layout;
  }
  return fromText(read.text, file.string(), parent, context);
}

// Reads and checks everything before it builds anything, so a file with a fault leaves the scene
// as it was. The order matters: style, then this file's own sheet, then the root, each using names
// from those before.
UiLayout UiLayout::fromText(std::string_view text, std::string sourceName, GameObject& parent,
                            const UiLayoutContext& context) {
  UiLayout layout;
  layout.source_ = std::move(sourceName);
  layout.parent_ = &parent;
  const auto failed = [&](const std::string& what) {
    layout.error_ = layout.source_ + ": " + what;
    // Templates and gradients may have been read before the fault, from the style for instance.
    // They are dropped, so a failed layout offers nothing to instantiate.
    layout.data_ = std::make_unique<Data>();
    Log::error(layout.error_);
    return std::move(layout);
  };

  // Before parsing, because the JSON is later walked by recursive code, such as the merging of
  // templates, and its depth has to be bounded first.
  if (std::string deep = jsonNestingFault(text); !deep.empty()) return failed(deep);
  // The false turns exceptions off: broken text gives a discarded value. jsonParseFault() is then
  // asked for the message.
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) return failed("not valid JSON: " + jsonParseFault(text));
  // One reader for the style and the document, which is how the document sees the style's palette,
  // colour blocks and templates.
  Reader reader(context);
  if (!reader.fields(document, "", {"style", "palette", "gradients", "colors", "templates", "root"}))
    return failed(reader.fault);
  // Every screen names the style file: its fault fails each, told once.
  const auto styleFailed = [&](const std::string& what) {
    layout.error_ = layout.source_ + ": " + what;
    layout.data_ = std::make_unique<Data>();
    // The part after the first ": " is the key, which leaves out the leading "/style" and keeps
    // the style's path and fault. A second screen with the same broken style still fails with its
    // own error text, but is not logged. The set lives in the context, so this works across the
    // layouts read with one context.
    if (context.toldStyleFaults.insert(what.substr(what.find(": ") + 2)).second) Log::error(layout.error_);
    return std::move(layout);
  };
  if (const auto style = document.find("style"); style != document.end()) {
    if (!style->is_string())
      return failed("/style: expected the name of a style file, got " + describe(*style));
    // Relative to the layout's own folder, not to the working directory: "ui/menu.json" with the
    // style "style.json" reads "ui/style.json". For text given directly, the source name takes the
    // place of the file's path.
    const std::filesystem::path file =
        std::filesystem::path(layout.source_).parent_path() / style->get<std::string>();
    DataFile read = readDataFile(file, kMaxDataFileBytes, "a style file");
    if (!read.ok())
      return styleFailed("/style: " + file.string() + ": " +
                         (read.kind == DataFileFault::CannotOpen ? "cannot open the file" : read.fault));
    const std::string at = "/style: " + file.string() + ": ";
    if (std::string deep = jsonNestingFault(read.text); !deep.empty()) return styleFailed(at + deep);
    const json styleDocument = json::parse(read.text, nullptr, false);
    if (styleDocument.is_discarded()) return styleFailed(at + "not valid JSON: " + jsonParseFault(read.text));
    // Ahead of the general field check, which would only call it an unknown field. Styles
    // therefore do not chain, and one level of reading is enough.
    if (styleDocument.is_object() && styleDocument.contains("style"))
      return styleFailed(at + "/style: a style file names no style of its own");
    // A style holds no "root". Its sheet goes into the same data as the document's own, so its
    // templates can be instantiated through this layout.
    if (!reader.fields(styleDocument, "", {"palette", "gradients", "colors", "templates"}) ||
        !readSheet(styleDocument, reader, *layout.data_, ""))
      return styleFailed(at + reader.fault);
  }
  // A name cannot be redefined here: one that the style already has is a fault, not an override.
  if (!readSheet(document, reader, *layout.data_, " in the style file too")) return failed(reader.fault);
  const auto root = document.find("root");
  if (root == document.end()) return failed("/root: missing (the node to build)");
  NodeSpec spec;
  // The templates were counted too; the root starts afresh.
  reader.nodes = 0;
  if (!reader.node(*root, "/root", spec)) return failed(reader.fault);
  std::map<std::string, const NodeSpec*, std::less<>> ids;
  if (!collectIds(spec, ids, reader) || !checkReferences(spec, ids, reader)) return failed(reader.fault);
  // The only step that touches the scene, reached when nothing is left that could fail a check.
  layout.controls_ = buildTree(spec, parent);
  return layout;
}

// For ids the calling code expects to be there. An unknown one gives null and is remembered for a
// single report, so asking again each frame does not fill the log.
GameObject* UiLayout::object(std::string_view id) const {
  GameObject* found = controls_.find(id);
  if (!found) reportMissing(id, "is not in the layout");
  return found;
}

void UiLayout::reportMissing(std::string_view id, std::string_view what) const {
  // A file that failed has said so once already.
  if (!ok()) return;
  // The whole sentence is the key, so one control can be listed for two different reasons but only
  // once for each.
  const std::string entry = "control '" + std::string(id) + "' " + std::string(what);
  for (const std::string& known : missing_)
    if (known == entry) return;
  missing_.push_back(entry);
}

// Logs one line for all that was noted: with a and b not found in menu.json it reads "menu.json:
// control 'a' is not in the layout, control 'b' is not in the layout; the screen goes on without
// them".
void UiLayout::reportMissingControls() const {
  if (missing_.empty()) return;
  std::string line = source_ + ": ";
  for (std::size_t i = 0; i < missing_.size(); ++i) line += (i ? ", " : "") + missing_[i];
  line += missing_.size() == 1 ? "; the screen goes on without it" : "; the screen goes on without them";
  // Cleared so that a later call, or the destructor, tells only what was noted since.
  missing_.clear();
  Log::error(line);
}

// Gives a caller that must have an object a real one in place of null. It is inactive and a child
// of the layout's parent, and each call makes another, so the result should be kept.
GameObject& UiLayout::standIn(std::string_view id) {
  assert(parent_ && "a layout made by load() or fromText() has a parent");
  GameObject& object = parent_->scene().createObject("missing " + std::string(id), parent_);
  object.setActive(false);
  return object;
}

// Returns a copy. An unknown name gives a default Gradient and is logged at each call, so look it
// up once and keep the result.
Gradient UiLayout::gradient(std::string_view name) const {
  if (const auto found = data_->gradients.find(name); found != data_->gradients.end()) return found->second;
  if (ok()) Log::error(source_ + ": no gradient named '" + std::string(name) + "'; using white");
  return {};
}

// For templates that a screen may or may not have: it asks without the log line that instantiate()
// writes.
bool UiLayout::hasTemplate(std::string_view name) const {
  return data_->templates.count(name) > 0;
}

// Builds a new copy at each call. The ids of the copy are in the returned controls only, not in
// those of the layout, so object() does not find them; the caller keeps the result to reach its
// parts.
UiControls UiLayout::instantiate(std::string_view name, GameObject& parent) const {
  const auto found = data_->templates.find(name);
  if (found == data_->templates.end()) {
    // Asked for once per entry of a list: told once.
    if (ok() && reportedTemplates_.emplace(name).second)
      Log::error(source_ + ": no template named '" + std::string(name) + "'; nothing built");
    return {};
  }
  // The stored spec is only read, so it serves any number of copies.
  return buildTree(found->second, parent);
}

}  // namespace engine
