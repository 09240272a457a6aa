/*
 * Builds shader text line by line beside a list of origins, then uses that list to turn a driver's
 * line number back into a file and line. Both builders put the header first; loadShaderSource then
 * expands includes recursively, while shaderSourceFromText adds its body as it stands. Lines go in
 * through appendLine, which keeps text and origins in step, and describeCompileError depends on
 * that.
 */
#include "engine/render/ShaderSource.h"

#include "engine/core/DataFile.h"

#include <cctype>
#include <sstream>

namespace engine {
namespace {

// The file asked for is depth 0, so a chain of four includes below it is read and a fifth is
// refused. This also stops a file that includes itself.
constexpr int kMaxIncludeDepth = 4;

// `line` must hold no newline of its own, or the origins after it would be off.
void appendLine(ShaderSource& out, const std::string& line, const std::string& file, int number) {
  out.text += line;
  out.text += '\n';
  out.origins.push_back({file, number});
}

void appendText(ShaderSource& out, const std::string& text, const std::string& file) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) appendLine(out, line, file, ++number);
}

// `#include "name"` with any spacing; returns the name or "".
std::string includedFile(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line.compare(i, 8, "#include") != 0) return "";
  const std::size_t open = line.find('"', i + 8);
  // A missing opening quote is passed on as npos, so the one test below covers either quote
  // missing. Such a line stays in the shader as ordinary text.
  const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return "";
  return line.substr(open + 1, close - open - 1);
}

bool readFile(const std::filesystem::path& path, std::string* text) {
  DataFile read = readDataFile(path, kMaxDataFileBytes, "a shader file");
  if (!read.ok()) return false;
  *text = std::move(read.text);
  return true;
}

bool expand(const std::filesystem::path& folder, const std::string& file, int depth, ShaderSource& out,
            std::string* error) {
  std::string text;
  if (!readFile(folder / file, &text)) {
    if (error) *error = "Shader file " + (folder / file).string() + " cannot be read";
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // getline splits at '\n' alone, so a file with CRLF endings leaves a '\r' here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string include = includedFile(line);
    if (include.empty()) {
      appendLine(out, line, file, number);
      continue;
    }
    if (depth >= kMaxIncludeDepth) {
      if (error) *error = "Shader " + file + ":" + std::to_string(number) + ": includes nest too deep";
      return false;
    }
    if (!expand(folder, include, depth + 1, out, error)) return false;
  }
  return true;
}

}  // namespace

// #version has to come first in the text. A GLSL ES fragment stage has no default float precision
// and defaults int to mediump, so both are set there; int is already highp in a vertex stage.
std::string shaderHeader(GlslDialect dialect, ShaderStage stage) {
  if (dialect == GlslDialect::Desktop330) return "#version 330 core\n";
  std::string header = "#version 300 es\nprecision highp float;\n";
  if (stage == ShaderStage::Fragment) header += "precision highp int;\n";
  return header;
}

std::optional<ShaderSource> loadShaderSource(const std::filesystem::path& folder, const std::string& file,
                                             GlslDialect dialect, ShaderStage stage, std::string* error) {
  ShaderSource out;
  appendText(out, shaderHeader(dialect, stage), "");
  if (!expand(folder, file, 0, out, error)) return std::nullopt;
  return out;
}

ShaderSource shaderSourceFromText(const std::string& name, const std::string& body, GlslDialect dialect,
                                  ShaderStage stage) {
  ShaderSource out;
  appendText(out, shaderHeader(dialect, stage), "");
  appendText(out, body, name);
  return out;
}

// Trims each line and drops blank ones: "a\n\n b\n" becomes "a | b".
std::string joinLogLines(const std::string& log) {
  std::string joined;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const std::size_t last = line.find_last_not_of(" \t\r");
    if (!joined.empty()) joined += " | ";
    joined += line.substr(first, last - first + 1);
  }
  return joined;
}

std::string describeCompileError(const ShaderSource& source, const std::string& driverLog) {
  // Drivers write "0:12(5): error" (Mesa), "0(12) : error" (NVIDIA) or
  // "ERROR: 0:12:" (ANGLE): the first "number, ':' or '(', number" is the
  // source string and the line.
  int line = 0;
  for (std::size_t i = 0; i + 2 < driverLog.size() && line == 0; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(driverLog[i]))) continue;
    // Starts at a number's first digit, so that "10:5" is not tried again from its 0.
    if (i > 0 && std::isdigit(static_cast<unsigned char>(driverLog[i - 1]))) continue;
    std::size_t j = i;
    while (j < driverLog.size() && std::isdigit(static_cast<unsigned char>(driverLog[j]))) ++j;
    if (j + 1 >= driverLog.size() || (driverLog[j] != ':' && driverLog[j] != '(')) continue;
    std::size_t k = j + 1;
    int value = 0;
    while (k < driverLog.size() && std::isdigit(static_cast<unsigned char>(driverLog[k])))
      value = value * 10 + (driverLog[k++] - '0');
    // Needs at least one digit after the separator. For "0:12(5)" j stops at the ':' and value
    // becomes 12; a value of 0 leaves the search running.
    if (k > j + 1) line = value;
  }
  std::string where = "shader";
  // Without a usable line number, the file of the last line is named alone.
  if (line >= 1 && static_cast<std::size_t>(line) <= source.origins.size()) {
    const ShaderLineOrigin& origin = source.origins[static_cast<std::size_t>(line) - 1];
    where = (origin.file.empty() ? std::string("shader header") : origin.file) + ":" +
            std::to_string(origin.line);
  } else if (!source.origins.empty()) {
    where = source.origins.back().file;
  }
  return where + ": " + joinLogLines(driverLog);
}

}  // namespace engine
