// Global shader properties by name: the values every material's shader can
// read (the renderer binds them as uniforms of the same name).
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using ShaderValue = std::variant<float, glm::vec4, glm::mat4>;

class ShaderGlobals {
 public:
  void setFloat(std::string_view name, float value);
  void setVector(std::string_view name, const glm::vec4& value);
  void setMatrix(std::string_view name, const glm::mat4& value);

  std::optional<float> getFloat(std::string_view name) const;
  std::optional<glm::vec4> getVector(std::string_view name) const;
  std::optional<glm::mat4> getMatrix(std::string_view name) const;

  // In the order the names were first set.
  const std::vector<std::pair<std::string, ShaderValue>>& all() const { return values_; }

 private:
  void set(std::string_view name, ShaderValue value);
  const ShaderValue* find(std::string_view name) const;

  // A few dozen names at most: a flat list beats hashing, and the renderer
  // walks it every frame.
  std::vector<std::pair<std::string, ShaderValue>> values_;
};

}  // namespace engine
