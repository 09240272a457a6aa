// Shader files as the driver sees them. The files in assets/shaders are
// written in the part of GLSL that GLSL ES 3.00 shares with desktop GLSL
// 3.30, without a #version line; the loader puts the right header first and
// expands `#include "file"` lines, remembering where every line came from so
// that a compile error names the file and line the developer wrote.
// Depends on the standard library only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class ShaderStage { Vertex, Fragment };
enum class GlslDialect { Desktop330, Es300 };

struct ShaderLineOrigin {
  std::string file;  // as named in the shader folder, "" for the header
  int line = 0;      // 1-based
};

struct ShaderSource {
  std::string text;
  std::vector<ShaderLineOrigin> origins;  // one per line of `text`
};

// The lines every shader starts with for the dialect.
std::string shaderHeader(GlslDialect dialect, ShaderStage stage);

// Reads `file` from `folder`. Fails, with one line in *error, for a missing
// file or include, or includes nested deeper than a few levels.
std::optional<ShaderSource> loadShaderSource(const std::filesystem::path& folder, const std::string& file,
                                             GlslDialect dialect, ShaderStage stage, std::string* error);

// Puts together header and text that did not come from a file (the built-in
// fallback) with the same bookkeeping.
ShaderSource shaderSourceFromText(const std::string& name, const std::string& body, GlslDialect dialect,
                                  ShaderStage stage);

// One log line for a compile failure: the file and line of the first error
// the driver reported, then the driver's log with its lines joined.
std::string describeCompileError(const ShaderSource& source, const std::string& driverLog);

// The driver's multi-line log as one line.
std::string joinLogLines(const std::string& log);

}  // namespace engine
