/*
 * Turns generated levels into named JSON texts held in memory and, as a separate step, writes such
 * texts to a folder. The level file names are collected on the way and listed in levels.json in
 * the same order. Writing stops at the first failure and leaves the files already written in
 * place.
 */
#include "tools/levelgen/LevelFiles.h"

#include "tools/levelgen/LevelText.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace levelgen {

std::string levelFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", number);
  return name;
}

std::vector<LevelFileText> levelFiles(const std::vector<GeneratedLevel>& levels) {
  std::vector<LevelFileText> files;
  std::vector<std::string> names;
  for (const GeneratedLevel& level : levels) {
    names.push_back(levelFileName(level.recipe.number));
    files.push_back({names.back(), levelJson(level.data)});
  }
  files.push_back({"levels.json", levelListJson(names, groupLooks())});
  return files;
}

std::string writeLevelFiles(const std::filesystem::path& dir, const std::vector<LevelFileText>& files) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return dir.string() + ": cannot create the folder (" + ec.message() + ")";
  for (const LevelFileText& file : files) {
    const auto path = dir / file.name;
    // Binary, so the files carry the same bytes on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.text.data(), static_cast<std::streamsize>(file.text.size()));
    // Closing flushes the buffer, which can fail on a full disk, so the state is tested only
    // afterwards; that one test covers opening, writing and closing.
    out.close();
    if (!out) return path.string() + ": cannot be written";
  }
  return {};
}

}  // namespace levelgen
