/*
 * Reads level files and the level list from JSON and turns them into checked data, or into one
 * message that names the source and the first fault. Files pass through readText(), which limits
 * their size and nesting, and then json::parse; levels and looks are pulled out through a Reader
 * that remembers the first thing wrong, and parseLevel() adds the checks that involve several
 * values. Results are all or nothing: a caller gets a complete value or nullopt, and `error` may
 * be null when the message is not wanted.
 */
#include "game/level/LevelFile.h"

#include "engine/core/DataFile.h"
#include "engine/core/JsonParseFault.h"
#include "engine/path/BezierPath.h"
#include "engine/path/PathValidation.h"
#include "game/world/LookNames.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <sstream>

namespace game {
namespace {

using nlohmann::json;

// Limits well beyond any level the game ships (at most about 160 road
// points, 1,600 units of road, a dozen cubes, coordinates within 1,200 and
// speeds up to 34), low enough that a level within them still plays: a
// file that exceeds one is a mistake, not a bigger level.
constexpr float kMaxCoordinate = 1.0e5f;
constexpr float kMaxSpeed = 100.0f;  // the car still meets a cube's trigger within a physics step
constexpr std::size_t kMaxRoadPoints = 10000;
constexpr float kMaxRoadLength = 50000.0f;
constexpr std::size_t kMaxDataCubes = 1000;
constexpr std::size_t kMaxLevels = 1000;

// Only the end of a sentence: the caller puts the subject in front, as in "dataCubes" has 1200
// cubes, more than the 1000 a level may have.
std::string countText(std::size_t count, std::size_t limit, const char* what) {
  return "has " + std::to_string(count) + " " + what + ", more than the " + std::to_string(limit) +
         " a level may have";
}

// Collects the first fault while reading; later reads become no-ops.
class Reader {
 public:
  explicit Reader(std::string source) : source_(std::move(source)) {}

  // An empty fault_ means no fault, so the text given to fail() must not be empty.
  bool ok() const { return fault_.empty(); }
  std::string fault() const { return source_ + ": " + fault_; }
  void fail(const std::string& what) {
    if (ok()) fault_ = what;
  }

  // Null means a fault is recorded, now or earlier, so callers need only test the pointer. The
  // result points into `object` and lives no longer than the parsed document. `where` is put right
  // behind the key in messages, so it is empty or starts with a space.
  const json* field(const json& object, const char* key, const std::string& where) {
    if (!ok()) return nullptr;
    auto it = object.find(key);
    if (it == object.end()) {
      fail("missing \"" + std::string(key) + "\"" + where);
      return nullptr;
    }
    return &*it;
  }

  // Both bounds are allowed values. On a fault it returns 0, which can also be a valid value, so
  // the caller has to look at ok().
  float number(const json& object, const char* key, const std::string& where, float min, float max) {
    const json* value = field(object, key, where);
    if (!value) return 0.0f;
    if (!value->is_number()) {
      fail("\"" + std::string(key) + "\"" + where + " must be a number");
      return 0.0f;
    }
    // Compared as a double, before the narrowing, so the limits apply to the number in the file
    // and not to a rounded float.
    const double v = value->get<double>();
    if (!std::isfinite(v) || v < min || v > max) {
      std::ostringstream msg;
      msg << "\"" << key << "\"" << where << " must be between " << min << " and " << max << ", got " << v;
      fail(msg.str());
      return 0.0f;
    }
    return static_cast<float>(v);
  }

  glm::vec3 point(const json& value, const std::string& what) {
    if (!ok()) return glm::vec3(0.0f);
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
      fail(what + " must be [x, y, z]");
      return glm::vec3(0.0f);
    }
    // The finite check looks at the floats: a number such as 1e39 is fine as a double but becomes
    // infinite here. The size of the coordinates is left to checkInWorld in parseLevel().
    glm::vec3 p(value[0].get<double>(), value[1].get<double>(), value[2].get<double>());
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) fail(what + " is not finite");
    return p;
  }

  std::vector<glm::vec3> points(const json& object, const char* key, const std::string& where,
                                std::size_t limit, const char* what) {
    std::vector<glm::vec3> out;
    const json* list = field(object, key, where);
    if (!list) return out;
    if (!list->is_array()) {
      fail("\"" + std::string(key) + "\"" + where + " must be a list of [x, y, z]");
      return out;
    }
    if (list->size() > limit) {
      fail("\"" + std::string(key) + "\"" + where + " " + countText(list->size(), limit, what));
      return out;
    }
    for (std::size_t i = 0; i < list->size() && ok(); ++i)
      out.push_back(
          point((*list)[i], "\"" + std::string(key) + "\"" + where + " entry " + std::to_string(i)));
    return out;
  }

 private:
  std::string source_;
  std::string fault_;
};

}  // namespace

// The checks can stand one after another without returning, because after the first fault the
// Reader's later reads do nothing and the exit at the end reports it. With RoadCheck::Later the
// road is only validated and roadPath is not set here.
std::optional<LevelData> parseLevel(const std::string& text, const std::string& sourceName,
                                    std::string* error, RoadCheck roadCheck) {
  Reader r(sourceName);
  if (std::string deep = engine::jsonNestingFault(text); !deep.empty()) {
    if (error) *error = sourceName + ": " + deep;
    return std::nullopt;
  }
  // With exceptions switched off, bad text gives a discarded value instead of a throw.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded())
    r.fail("not valid JSON");
  else if (!doc.is_object())
    r.fail("a level must be a JSON object");

  LevelData level;
  auto checkInWorld = [&](const glm::vec3& p, const std::string& what) {
    if (std::fabs(p.x) > kMaxCoordinate || std::fabs(p.y) > kMaxCoordinate || std::fabs(p.z) > kMaxCoordinate)
      r.fail(what + " lies outside the world (more than 100000 units out)");
  };
  if (r.ok()) {
    if (const json* name = r.field(doc, "name", ""); name && !name->is_string())
      r.fail("\"name\" must be text");
    else if (name)
      level.name = name->get<std::string>();
    if (r.ok() && level.name.empty()) r.fail("\"name\" is empty");
  }
  if (const json* road = r.field(doc, "road", ""); road) {
    // No return is needed: the fault makes the reads below no-ops, so they never look into a value
    // that is not an object.
    if (!road->is_object()) r.fail("\"road\" must be an object");
    level.roadWidth = r.number(*road, "width", " in \"road\"", 0.5f, 100.0f);
    level.roadPoints = r.points(*road, "points", " in \"road\"", kMaxRoadPoints, "points");
    if (r.ok() && level.roadPoints.size() < 2)
      r.fail("\"road.points\" needs at least 2 points, got " + std::to_string(level.roadPoints.size()));
    // Only neighbours are compared, so this check lets a road come back to an earlier point.
    for (std::size_t i = 1; i < level.roadPoints.size() && r.ok(); ++i)
      if (level.roadPoints[i] == level.roadPoints[i - 1])
        r.fail("\"road.points\" entry " + std::to_string(i) + " repeats the point before it");
    // Building the road takes time in proportion to its length, so the
    // limits that need no road come first: a curve through the points is
    // at least as long as the lines between them.
    for (std::size_t i = 0; i < level.roadPoints.size() && r.ok(); ++i)
      checkInWorld(level.roadPoints[i], "a road point");
    if (r.ok()) {
      float lines = 0.0f;
      for (std::size_t i = 1; i < level.roadPoints.size(); ++i)
        lines += glm::distance(level.roadPoints[i - 1], level.roadPoints[i]);
      if (lines > kMaxRoadLength) {
        std::ostringstream msg;
        msg << "\"road.points\" make a road at least " << lines << " units long, more than the "
            << kMaxRoadLength << " a level may have";
        r.fail(msg.str());
      }
    }
    // The road is built from these points exactly as the game builds it, so
    // whatever the path refuses (points closer than its own spacing, a road
    // too long to flatten) is refused here, with the file's name.
    if (r.ok() && roadCheck == RoadCheck::Later) {
      if (const std::string problem = engine::validateRoad(level.roadPoints, engine::PathSettings{});
          !problem.empty())
        r.fail("\"road.points\" make no road: " + problem);
    } else if (r.ok()) {
      std::string problem;
      auto path = engine::BezierPath::build(level.roadPoints, engine::PathSettings{}, &problem);
      if (!path) {
        r.fail("\"road.points\" make no road: " + problem);
      } else if (path->length() > kMaxRoadLength) {
        // A second length check, because the curve can be longer than the straight lines summed
        // above.
        std::ostringstream msg;
        msg << "\"road.points\" make a road " << path->length() << " units long, more than the "
            << kMaxRoadLength << " a level may have";
        r.fail(msg.str());
      } else {
        level.roadPath = std::make_shared<const engine::BezierPath>(std::move(*path));
      }
    }
  }
  if (r.ok()) {
    level.minSpeed = r.number(doc, "minSpeed", "", 0.0f, kMaxSpeed);
    level.maxSpeed = r.number(doc, "maxSpeed", "", 0.0f, kMaxSpeed);
    level.maxSpeedHard = r.number(doc, "maxSpeedHard", "", 0.0f, kMaxSpeed);
    // Equal speeds are refused as well: 15 and 15 fail, 15 and 20 pass. The two maxima are not
    // compared with each other.
    if (r.ok() && !(level.maxSpeed > level.minSpeed)) r.fail("\"maxSpeed\" must be above \"minSpeed\"");
    if (r.ok() && !(level.maxSpeedHard > level.minSpeed))
      r.fail("\"maxSpeedHard\" must be above \"minSpeed\"");
  }
  if (const json* spawn = r.field(doc, "spawn", ""); spawn) {
    if (!spawn->is_object()) r.fail("\"spawn\" must be an object");
    if (const json* pos = r.field(*spawn, "position", " in \"spawn\""))
      level.spawnPosition = r.point(*pos, "\"spawn.position\"");
    level.spawnYaw = r.number(*spawn, "yaw", " in \"spawn\"", -360.0f, 360.0f);
  }
  // The key must be there, but an empty list is allowed: a level may have no cubes.
  if (r.ok()) level.dataCubes = r.points(doc, "dataCubes", "", kMaxDataCubes, "cubes");
  if (const json* portal = r.field(doc, "portal", ""); portal) level.portal = r.point(*portal, "\"portal\"");

  // point() only made sure these are finite; here they are held to the same limit as the road
  // points.
  if (r.ok()) {
    for (const auto& p : level.dataCubes) checkInWorld(p, "a data cube");
    checkInWorld(level.spawnPosition, "the spawn point");
    checkInWorld(level.portal, "the portal");
  }
  if (!r.ok()) {
    if (error) *error = r.fault();
    return std::nullopt;
  }
  return level;
}

namespace {

// The nesting test matters here for levels.json, which is parsed without going through
// parseLevel(). A level file is tested again there, because parseLevel() can also be called with
// text directly.
std::optional<std::string> readText(const std::filesystem::path& file, std::string* error) {
  engine::DataFile read = engine::readDataFile(file, engine::kMaxDataFileBytes, "a level file");
  if (!read.ok()) {
    if (error) *error = file.string() + ": " + read.fault;
    return std::nullopt;
  }
  if (std::string deep = engine::jsonNestingFault(read.text); !deep.empty()) {
    if (error) *error = file.string() + ": " + deep;
    return std::nullopt;
  }
  // A member of a local is not moved on return by itself, so without std::move the text would be
  // copied.
  return std::move(read.text);
}

}  // namespace

std::optional<LevelData> loadLevelFile(const std::filesystem::path& file, std::string* error,
                                       RoadCheck roadCheck) {
  auto text = readText(file, error);
  if (!text) return std::nullopt;
  return parseLevel(*text, file.string(), error, roadCheck);
}

// Gives the names in the order of the file, at least one and at most kMaxLevels; duplicates are
// kept.
std::optional<std::vector<std::string>> levelFileNames(const std::filesystem::path& levelsDir,
                                                       std::string* error) {
  const auto listFile = levelsDir / "levels.json";
  auto text = readText(listFile, error);
  if (!text) return std::nullopt;
  const json doc = json::parse(*text, nullptr, false);
  const json* names = nullptr;
  // `names` stays null for bad JSON, a missing key or a value that is not a list, and one message
  // covers them all, along with the empty list.
  if (!doc.is_discarded() && doc.is_object()) {
    auto it = doc.find("levels");
    if (it != doc.end() && it->is_array()) names = &*it;
  }
  if (!names || names->empty()) {
    if (error)
      *error = listFile.string() + ": needs {\"levels\": [\"<file>.json\", ...]} with at least one file";
    return std::nullopt;
  }
  if (names->size() > kMaxLevels) {
    if (error)
      *error = listFile.string() + ": \"levels\" names " + std::to_string(names->size()) +
               " files, more than " + std::to_string(kMaxLevels);
    return std::nullopt;
  }
  std::vector<std::string> files;
  for (const json& name : *names) {
    // An entry that is not text becomes an empty name and is refused by the same test.
    // "level-01.json" passes; "a/b.json" and "a..json" do not.
    std::string fileName = name.is_string() ? name.get<std::string>() : std::string();
    // Level names are plain file names inside the levels folder, nothing else.
    if (fileName.empty() || fileName.find('/') != std::string::npos ||
        fileName.find('\\') != std::string::npos || fileName.find("..") != std::string::npos) {
      if (error) *error = listFile.string() + ": \"" + fileName + "\" is not a level file name";
      return std::nullopt;
    }
    files.push_back(std::move(fileName));
  }
  return files;
}

// The levels keep the order of the list, and the first bad file discards those already loaded.
std::optional<std::vector<LevelData>> loadLevelList(const std::filesystem::path& levelsDir,
                                                    std::string* error, RoadCheck roadCheck) {
  const auto names = levelFileNames(levelsDir, error);
  if (!names) return std::nullopt;
  std::vector<LevelData> levels;
  for (const std::string& fileName : *names) {
    auto level = loadLevelFile(levelsDir / fileName, error, roadCheck);
    if (!level) return std::nullopt;
    levels.push_back(std::move(*level));
  }
  return levels;
}

// Reads a second list, "looks", from the same levels.json: one entry for each ten levels in a row,
// so levelCount decides how many are needed.
std::optional<std::vector<LevelLook>> loadLevelLooks(const std::filesystem::path& levelsDir,
                                                     std::size_t levelCount, std::string* error) {
  const auto listFile = levelsDir / "levels.json";
  auto text = readText(listFile, error);
  if (!text) return std::nullopt;
  Reader r(listFile.string());
  const json doc = json::parse(*text, nullptr, false);
  std::vector<LevelLook> looks;
  // Text that is not valid JSON parses to a discarded value, which is no object either, so both
  // cases end in the one message below.
  const json* list = doc.is_object() ? r.field(doc, "looks", "") : nullptr;
  if (!doc.is_object()) r.fail("not a JSON object");
  if (list && !list->is_array()) r.fail("\"looks\" must be a list");
  for (std::size_t i = 0; r.ok() && list && i < list->size(); ++i) {
    const json& entry = (*list)[i];
    const std::string where = " in look " + std::to_string(i);
    LevelLook look;
    if (!entry.is_object()) {
      r.fail("look " + std::to_string(i) + " must be an object");
      break;
    }
    const json* ground = r.field(entry, "ground", where);
    const json* sky = r.field(entry, "sky", where);
    // ok() comes first because ground or sky is null after a fault.
    if (r.ok() && (!ground->is_string() || !sky->is_string()))
      r.fail("\"ground\" and \"sky\"" + where + " must be names");
    if (!r.ok()) break;
    look.groundMaterial = ground->get<std::string>();
    look.skyMaterial = sky->get<std::string>();
    // Exact names: "sky-dusk " is a typo, and showing another look instead
    // would hide it.
    if (!isKnownGroundLook(look.groundMaterial))
      r.fail("\"ground\"" + where + " is \"" + look.groundMaterial + "\", which is not a ground look");
    else if (!isKnownSkyLook(look.skyMaterial))
      r.fail("\"sky\"" + where + " is \"" + look.skyMaterial + "\", which is not a sky look");
    if (!r.ok()) break;
    if (const json* ambient = r.field(entry, "ambient", where)) {
      if (!ambient->is_array() || ambient->size() != 4) {
        r.fail("\"ambient\"" + where + " must be [r, g, b, a]");
        break;
      }
      for (std::size_t c = 0; c < 4 && r.ok(); ++c) {
        const json& value = (*ambient)[c];
        // A value that is no number is turned into -1, which lies outside the range, so the single
        // test and message below serve both cases.
        const double v = value.is_number() ? value.get<double>() : -1.0;
        if (!(v >= 0.0 && v <= 1.0))
          r.fail("\"ambient\"" + where + " entry " + std::to_string(c) +
                 " must be a number from 0 to 1, got " + value.dump());
        else
          look.ambient[static_cast<glm::length_t>(c)] = static_cast<float>(v);
      }
    }
    looks.push_back(look);
  }
  // Rounds up: 10 levels need 1 look, 11 need 2 and 41 need 5. Extra looks are accepted.
  const std::size_t groups = (levelCount + 9) / 10;
  if (r.ok() && looks.size() < groups)
    r.fail("\"looks\" has " + std::to_string(looks.size()) + " entries for " + std::to_string(groups) +
           " groups of ten levels");
  if (!r.ok()) {
    if (error) *error = r.fault();
    return std::nullopt;
  }
  return looks;
}

}  // namespace game
