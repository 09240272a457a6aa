// The named looks the levels choose from (levels.json "looks"): each ground
// material is a grid colour over the dark terrain with the neon that goes
// with it (the road's lines, the mountains' rim, the glowing edge where the
// world dissolves), each sky material a set of sky colours with the fog
// that matches its horizon. Unknown names get
// the first look, so a typo shows a plain night rather than nothing.
#pragma once

#include "engine/render/Material.h"
#include "game/world/LookNames.h"

#include <glm/vec3.hpp>

#include <string>

namespace game {

struct SkyLook {
  glm::vec3 zenith;
  glm::vec3 horizon;
  glm::vec3 horizonGlow;
  glm::vec3 fog;
};

struct GroundLook {
  glm::vec3 grid;
  glm::vec3 roadEdge;     // the road's edge lines and walls
  glm::vec3 roadLane;     // its centre dashes
  glm::vec3 mountainRim;  // the skyline's outline
  glm::vec3 accent;       // where a dissolve mask cuts the world
};

GroundLook groundLook(const std::string& name);
engine::Material groundMaterial(const std::string& name);
SkyLook skyLook(const std::string& name);
engine::Material skyMaterial(const std::string& name);

}  // namespace game
