// The files of the levels folder as the generator makes them: level01.json
// to level40.json and levels.json, as names and texts, and writing them out.
// Depends on LevelGenerator and LevelText.
#pragma once

#include "tools/levelgen/LevelGenerator.h"

#include <filesystem>
#include <string>
#include <vector>

namespace levelgen {

struct LevelFileText {
  std::string name;  // file name inside the levels folder
  std::string text;
};

// "level07.json" for level 7.
std::string levelFileName(int number);

std::vector<LevelFileText> levelFiles(const std::vector<GeneratedLevel>& levels);

// Writes every file into `dir` (created if missing) with "\n" line ends.
// Returns an empty string, or one line naming the file that failed.
std::string writeLevelFiles(const std::filesystem::path& dir, const std::vector<LevelFileText>& files);

}  // namespace levelgen
