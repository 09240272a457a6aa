// The level file format (assets/levels/*.json) and its loader.
//
//   {
//     "name": "Level 1",
//     "road": { "width": 6, "points": [[x, y, z], ...] },
//     "minSpeed": 15, "maxSpeed": 20, "maxSpeedHard": 24,
//     "spawn": { "position": [x, y, z], "yaw": 0 },
//     "dataCubes": [[x, y, z], ...],
//     "portal": [x, y, z]
//   }
//
// "road.points" are the anchors the road's curve passes through; "width" is
// the half-width of the driveable surface (a car further than that from the
// centre line is off the road). "yaw" is in degrees, 0 facing +z.
// "levels.json" in the same folder lists the level files in play order and
// the looks of the groups of ten levels:
//   { "levels": ["level01.json", ...],
//     "looks": [{ "ground": "ground-neon", "sky": "sky-dusk", "ambient": [r, g, b, a] }, ...] }
#pragma once

#include "engine/path/BezierPath.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct LevelData {
  std::string name;
  std::vector<glm::vec3> roadPoints;
  // The road the loader built from `roadPoints` to check them, kept so the
  // scene does not build it again; empty for a level made in code. Whoever
  // uses it checks that it was built from the `roadPoints` in hand.
  std::shared_ptr<const engine::BezierPath> roadPath;
  float roadWidth = 6.0f;
  float minSpeed = 15.0f;
  float maxSpeed = 20.0f;
  float maxSpeedHard = 20.0f;
  glm::vec3 spawnPosition{0.0f};
  float spawnYaw = 0.0f;
  std::vector<glm::vec3> dataCubes;
  glm::vec3 portal{0.0f};
};

// How far the loader goes with a level's road. `Build` builds it from the
// points, as the scene would, and refuses whatever the path refuses (a road
// too long, or too winding to flatten); the tools that vouch for level files
// use it. `Later` runs only the checks that need no road (the anchors' own
// rules, the length of the lines between them) and leaves `roadPath` empty:
// building forty roads is most of the cost of loading, and the game builds
// each road when its level is first shown, reporting a road that fails then.
enum class RoadCheck { Build, Later };

// Parses one level. On failure returns nothing and sets `error` to one line
// naming `sourceName`, the field and the fault. Refused too: road points the
// road cannot be built from, and levels past the size limits in the .cpp
// (points, road length, cubes, speeds, coordinates, file size).
std::optional<LevelData> parseLevel(const std::string& text, const std::string& sourceName,
                                    std::string* error, RoadCheck roadCheck = RoadCheck::Build);
std::optional<LevelData> loadLevelFile(const std::filesystem::path& file, std::string* error,
                                       RoadCheck roadCheck = RoadCheck::Build);

// The level files "levels.json" ({"levels": ["level01.json", ...]}) names,
// in order: plain file names inside `levelsDir`. Fails naming the fault.
std::optional<std::vector<std::string>> levelFileNames(const std::filesystem::path& levelsDir,
                                                       std::string* error);

// Reads "levels.json" and every level it names, in order. Fails on the
// first fault, naming the file.
std::optional<std::vector<LevelData>> loadLevelList(const std::filesystem::path& levelsDir,
                                                    std::string* error,
                                                    RoadCheck roadCheck = RoadCheck::Build);

// The look of one group of ten levels: material names and ambient colour.
struct LevelLook {
  std::string groundMaterial;
  std::string skyMaterial;
  glm::vec4 ambient{0.1f, 0.1f, 0.15f, 1.0f};
};

// Reads "looks" from "levels.json". Fails naming the file and the fault,
// also for a ground or sky name that is not a look, an ambient component
// outside 0..1, and fewer looks than groups of ten among `levelCount`.
std::optional<std::vector<LevelLook>> loadLevelLooks(const std::filesystem::path& levelsDir,
                                                     std::size_t levelCount, std::string* error);

}  // namespace game
