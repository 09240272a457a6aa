// Checks every shader program the game builds with Khronos' reference
// compiler, glslangValidator (Debian's glslang-tools), as GLSL ES 3.00: the
// phones' drivers are stricter than Mesa, which accepts what ES forbids
// (an int where a float belongs, a missing precision). Each program is put
// together as the renderer does (engine/render/ShaderPrograms.h: the
// stages a name is built from, our includes expanded, the ES header first),
// written to a scratch folder and compiled and linked there; a fault is
// reported at the file and line we wrote.
//   check_shaders [--shaders DIR] [--glslang PROGRAM]
// Exit 0 when every program passes, 1 when one is rejected, 2 for a bad
// command line, 77 (skipped) when glslangValidator is not installed.
#include "engine/render/ShaderPrograms.h"
#include "game/render/VHSFeature.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSkipped = 77;

struct Program {
  std::string name;
  engine::ShaderUse use;
};

// glslangValidator on the PATH, or "" when it is not installed.
std::string findOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return fs::exists(program) ? program : "";
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::error_code ec;
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / program;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return "";
}

// Every fragment shader in the folder, as the name the game draws it by;
// the full-screen ones the game blits with are named by the game.
std::vector<Program> programsIn(const fs::path& folder) {
  std::vector<Program> programs;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".frag") continue;
    std::string name = fs::relative(entry.path(), folder).replace_extension().generic_string();
    const bool blit = std::find(std::begin(game::kVHSShaders), std::end(game::kVHSShaders), name) !=
                      std::end(game::kVHSShaders);
    programs.push_back({std::move(name), blit ? engine::ShaderUse::Blit : engine::ShaderUse::Material});
  }
  std::sort(programs.begin(), programs.end(),
            [](const Program& a, const Program& b) { return a.name < b.name; });
  return programs;
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The validator's output and whether it accepted both stages.
bool runValidator(const std::string& validator, const fs::path& vertex, const fs::path& fragment,
                  std::string* output) {
  const std::string command = shellQuoted(validator) + " -l " + shellQuoted(vertex.string()) + " " +
                              shellQuoted(fragment.string()) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    *output = "cannot run " + validator;
    return false;
  }
  char buffer[4096];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, read);
  const int status = pclose(pipe);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// "ERROR: /scratch/x.frag:12: message" becomes "Custom/VHS.frag:9: message":
// the file and line we wrote, through the source's record of where each
// line came from.
std::vector<std::string> faultsOf(const std::string& output, const fs::path& written,
                                  const engine::ShaderSource& source) {
  std::vector<std::string> faults;
  const std::string prefix = written.string() + ":";
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(prefix);
    if (line.rfind("ERROR:", 0) != 0 || at == std::string::npos) continue;
    std::size_t end = at + prefix.size();
    int number = 0;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
      number = number * 10 + (line[end++] - '0');
    std::string message = line.substr(std::min(end + 1, line.size()));
    const std::size_t first = message.find_first_not_of(' ');
    message = first == std::string::npos ? "" : message.substr(first);
    if (message.find("compilation terminated") != std::string::npos) continue;
    std::string where = written.filename().string();
    if (number >= 1 && static_cast<std::size_t>(number) <= source.origins.size()) {
      const engine::ShaderLineOrigin& origin = source.origins[static_cast<std::size_t>(number) - 1];
      where = (origin.file.empty() ? std::string("shader header") : origin.file) + ":" +
              std::to_string(origin.line);
    }
    faults.push_back(where + ": " + message);
  }
  return faults;
}

bool write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

// Compiles and links one program; prints its faults. True when accepted.
bool check(const std::string& validator, const fs::path& scratch, const std::string& label,
           const engine::ProgramSources& sources) {
  std::string stem = label;
  std::replace(stem.begin(), stem.end(), '/', '_');
  const fs::path vertex = scratch / (stem + ".vert");
  const fs::path fragment = scratch / (stem + ".frag");
  if (!write(vertex, sources.vertex.text) || !write(fragment, sources.fragment.text)) {
    std::cerr << "check_shaders: cannot write to " << scratch.string() << "\n";
    return false;
  }
  std::string output;
  if (runValidator(validator, vertex, fragment, &output)) {
    std::cout << "ok        " << label << "\n";
    return true;
  }
  std::vector<std::string> faults = faultsOf(output, vertex, sources.vertex);
  const std::vector<std::string> fragmentFaults = faultsOf(output, fragment, sources.fragment);
  faults.insert(faults.end(), fragmentFaults.begin(), fragmentFaults.end());
  std::cout << "REJECTED  " << label << "\n";
  if (faults.empty()) faults.push_back(engine::joinLogLines(output));
  for (const std::string& fault : faults) std::cout << "  " << fault << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = fs::path(NEON_SOURCE_DIR) / "assets" / "shaders";
  std::string validatorName = "glslangValidator";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--shaders" && i + 1 < argc) {
      folder = argv[++i];
    } else if (arg == "--glslang" && i + 1 < argc) {
      validatorName = argv[++i];
    } else {
      std::cerr << "usage: check_shaders [--shaders DIR] [--glslang PROGRAM]\n";
      return 2;
    }
  }
  const std::string validator = findOnPath(validatorName);
  if (validator.empty()) {
    std::cout << "check_shaders: skipped: " << validatorName
              << " not found (install Debian's glslang-tools to check the shaders as GLSL ES 3.00)\n";
    return kSkipped;
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::cerr << "check_shaders: no shader folder " << folder.string() << "\n";
    return 2;
  }
  const fs::path scratch = fs::temp_directory_path() / ("neon-check-shaders-" + std::to_string(getpid()));
  fs::create_directories(scratch, ec);

  constexpr engine::GlslDialect kEs = engine::GlslDialect::Es300;
  int checked = 0, rejected = 0;
  for (const Program& program : programsIn(folder)) {
    std::string error;
    const std::optional<engine::ProgramSources> sources =
        engine::loadProgramSources(folder, program.name, program.use, kEs, &error);
    ++checked;
    if (!sources) {
      std::cout << "REJECTED  " << program.name << "\n  " << error << "\n";
      ++rejected;
      continue;
    }
    if (!check(validator, scratch, program.name, *sources)) ++rejected;
  }
  // The renderer's own fallback is a program the game may build too.
  ++checked;
  if (!check(validator, scratch, "(built-in fallback)", engine::fallbackProgramSources(kEs))) ++rejected;
  fs::remove_all(scratch, ec);
  std::cout << checked << " programs checked as GLSL ES 3.00, " << rejected << " rejected\n";
  return rejected == 0 ? 0 : 1;
}
