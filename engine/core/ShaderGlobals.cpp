/*
 * Keeps named shader values in one flat list that the typed setters and getters share through set
 * and find. A name keeps its place from the first set on, while its value, and even its type, can
 * change.
 */
#include "engine/core/ShaderGlobals.h"

namespace engine {

void ShaderGlobals::set(std::string_view name, ShaderValue value) {
  // The car publishes its position every physics step: update in place so the
  // steady state allocates nothing.
  for (auto& [key, stored] : values_) {
    if (key == name) {
      stored = value;
      return;
    }
  }
  values_.emplace_back(std::string(name), value);
}

// The pointer is good only until a new name is added, since the list may then reallocate; the
// getters copy the value out at once.
const ShaderValue* ShaderGlobals::find(std::string_view name) const {
  for (const auto& [key, stored] : values_)
    if (key == name) return &stored;
  return nullptr;
}

void ShaderGlobals::setFloat(std::string_view name, float value) {
  set(name, value);
}
void ShaderGlobals::setVector(std::string_view name, const glm::vec4& value) {
  set(name, value);
}
void ShaderGlobals::setMatrix(std::string_view name, const glm::mat4& value) {
  set(name, value);
}

std::optional<float> ShaderGlobals::getFloat(std::string_view name) const {
  const auto* v = find(name);
  // A stored value of another type counts as absent: after setFloat and then setVector on one
  // name, getFloat gives nullopt.
  if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
  return std::nullopt;
}

std::optional<glm::vec4> ShaderGlobals::getVector(std::string_view name) const {
  const auto* v = find(name);
  if (v && std::holds_alternative<glm::vec4>(*v)) return std::get<glm::vec4>(*v);
  return std::nullopt;
}

std::optional<glm::mat4> ShaderGlobals::getMatrix(std::string_view name) const {
  const auto* v = find(name);
  if (v && std::holds_alternative<glm::mat4>(*v)) return std::get<glm::mat4>(*v);
  return std::nullopt;
}

}  // namespace engine
