/*
 * Turns JSON text into InputBindings in one pass that stops at the first fault. loadBindingsFile
 * reads the file and hands its text to parseBindings, which walks down through readAction,
 * readBinding and readControl; each level adds where it was to the fault text coming up. The shape
 * of the JSON is checked on the way down, and validateBindings judges the finished result for
 * rules that span fields or actions. No partly read bindings get out: the caller receives a
 * complete set or the built-in one.
 */
#include "engine/input/BindingsFile.h"

#include <nlohmann/json.hpp>

#include "engine/core/DataFile.h"
#include "engine/core/JsonParseFault.h"
#include "engine/core/Log.h"
#include "engine/input/ControlPaths.h"

namespace engine {
namespace {

using nlohmann::json;

// Each reader returns an empty string on success or the fault.
std::string checkFields(const json& object, std::initializer_list<const char*> allowed) {
  // Returns at the first key outside the allowed list, so the callers' later lookups only have to
  // deal with missing or wrongly typed fields.
  for (const auto& item : object.items()) {
    bool known = false;
    for (const char* name : allowed) known = known || item.key() == name;
    if (!known) return "unknown field '" + item.key() + "'";
  }
  return {};
}

std::string readControl(const json& object, const char* field, Control& out) {
  const auto found = object.find(field);
  if (found == object.end()) return std::string("missing '") + field + "'";
  if (!found->is_string()) return std::string("'") + field + "' is not a string";
  const auto& path = found->get_ref<const std::string&>();
  const auto control = parseControlPath(path);
  if (!control) return "unknown control '" + path + "'";
  out = *control;
  return {};
}

// The fields present decide the form, and 'control' is looked for first. An object with both
// 'control' and 'negative' is therefore read as a single control and fails with "unknown field
// 'negative'".
std::string readBinding(const json& object, Binding& out) {
  if (!object.is_object()) return "is not an object";
  if (object.contains("control")) {
    if (auto fault = checkFields(object, {"control", "deadZone"}); !fault.empty()) return fault;
    // Key::A only fills the variant until readControl overwrites it; on a fault the local is
    // dropped and `out` stays as it was.
    ControlBinding binding{Key::A};
    if (auto fault = readControl(object, "control", binding.control); !fault.empty()) return fault;
    if (const auto deadZone = object.find("deadZone"); deadZone != object.end()) {
      if (!deadZone->is_number()) return "'deadZone' is not a number";
      // The range is not checked here; validateBindings does that once all actions are read.
      // Without the field the dead zone stays 0.
      binding.deadZone = deadZone->get<float>();
    }
    out = binding;
    return {};
  }
  // Either part alone selects this form, so a lone 'negative' is answered with "missing
  // 'positive'" rather than the general message at the end.
  if (object.contains("negative") || object.contains("positive")) {
    if (auto fault = checkFields(object, {"negative", "positive"}); !fault.empty()) return fault;
    AxisComposite composite{Key::A, Key::A};
    if (auto fault = readControl(object, "negative", composite.negative); !fault.empty()) return fault;
    if (auto fault = readControl(object, "positive", composite.positive); !fault.empty()) return fault;
    out = composite;
    return {};
  }
  return "needs 'control' or 'negative'/'positive'";
}

std::string readAction(const json& object, InputAction& out) {
  if (!object.is_object()) return "is not an object";
  if (auto fault = checkFields(object, {"name", "kind", "type", "bindings"}); !fault.empty()) return fault;
  const auto name = object.find("name");
  if (name == object.end() || !name->is_string()) return "has no 'name' string";
  // Stored before the other fields are read because parseBindings looks at the name, even after a
  // fault, to decide how to word the message.
  out.name = name->get<std::string>();
  const std::string where = "action '" + out.name + "'";

  const auto kind = object.find("kind");
  // A missing or non-string kind becomes an empty name, which matches no branch and ends in the
  // same fault as a misspelt one.
  const std::string kindName = kind != object.end() && kind->is_string() ? kind->get<std::string>() : "";
  if (kindName == "Value")
    out.kind = ActionKind::Value;
  else if (kindName == "Button")
    out.kind = ActionKind::Button;
  else if (kindName == "PassThrough")
    out.kind = ActionKind::PassThrough;
  else
    return where + ": 'kind' must be \"Value\", \"Button\" or \"PassThrough\"";

  const auto type = object.find("type");
  const std::string typeName = type != object.end() && type->is_string() ? type->get<std::string>() : "";
  if (typeName == "Float")
    out.valueType = ActionValueType::Float;
  else if (typeName == "Vector2")
    out.valueType = ActionValueType::Vector2;
  else
    return where + ": 'type' must be \"Float\" or \"Vector2\"";

  const auto bindings = object.find("bindings");
  if (bindings == object.end() || !bindings->is_array()) return where + ": 'bindings' is not a list";
  for (size_t b = 0; b < bindings->size(); ++b) {
    Binding binding = ControlBinding{Key::A};
    if (auto fault = readBinding((*bindings)[b], binding); !fault.empty())
      return where + " binding " + std::to_string(b + 1) + ": " + fault;
    out.bindings.push_back(binding);
  }
  return {};
}

}  // namespace

std::optional<InputBindings> parseBindings(std::string_view jsonText, std::string* error) {
  const auto fail = [error](std::string fault) -> std::optional<InputBindings> {
    if (error) *error = std::move(fault);
    return std::nullopt;
  };
  // Runs before the parser, so text with a nesting fault never reaches json::parse.
  if (std::string deep = jsonNestingFault(jsonText); !deep.empty()) return fail(deep);
  // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
  // before root is used.
  const json root = json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return fail(jsonParseFault(jsonText));
  if (!root.is_object()) return fail("the top level is not an object");
  if (auto fault = checkFields(root, {"actions"}); !fault.empty()) return fail(fault);
  const auto actions = root.find("actions");
  if (actions == root.end() || !actions->is_array()) return fail("'actions' is not a list");

  InputBindings bindings;
  for (size_t a = 0; a < actions->size(); ++a) {
    InputAction action;
    // Faults found before the name is known get the action's position counted from 1, as in
    // "action 2: has no 'name' string"; later ones already carry the name.
    if (auto fault = readAction((*actions)[a], action); !fault.empty())
      return fail(action.name.empty() ? "action " + std::to_string(a + 1) + ": " + fault : fault);
    bindings.actions.push_back(std::move(action));
  }
  if (auto fault = validateBindings(bindings); !fault.empty()) return fail(fault);
  return bindings;
}

InputBindings loadBindingsFile(const std::filesystem::path& file, const InputBindings& builtIn,
                               const BindingsErrorReporter& reportError) {
  std::string fault;
  std::optional<InputBindings> bindings;
  DataFile read = readDataFile(file, kMaxDataFileBytes, "a bindings file");
  if (!read.ok()) {
    fault = read.kind == DataFileFault::CannotOpen ? "cannot be read" : read.fault;
  } else {
    bindings = parseBindings(read.text, &fault);
  }
  // The text in `fault` is used only past this point, when the read or the parse has failed.
  if (bindings) return *bindings;
  const std::string line = "Input bindings " + file.string() + ": " + fault + "; using the built-in bindings";
  // Calling an empty std::function would throw, hence the test.
  if (reportError)
    reportError(line);
  else
    Log::error(line);
  return builtIn;
}

}  // namespace engine
