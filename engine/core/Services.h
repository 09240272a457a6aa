// The engine's services a scene hands to its components. They are made by
// the application (or a test) and passed in, never reached through globals.
#pragma once

#include "engine/core/Environment.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/ShaderGlobals.h"
#include "engine/core/Time.h"

namespace engine {

class KeyValueStore;
class Trace;
class InputSystem;

struct Services {
  Time time;
  Random random;
  ShaderGlobals shaderGlobals;
  KeyValueStore* store = nullptr;   // required by the game's scenes
  Trace* trace = nullptr;           // optional
  InputSystem* input = nullptr;     // optional (headless runs may have none)
  Screen screen;
  Environment environment;
};

}  // namespace engine
