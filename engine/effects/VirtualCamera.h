// The camera the player sees through.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

// What a camera draws for. Only game cameras show the player's picture;
// the others (an editor's scene view, a preview, a reflection probe, a VR
// eye's helper) are the ones a screen effect leaves alone.
enum class CameraKind { Game, SceneView, Preview, Reflection, VR };

// The camera the player sees through. The game drives its field of view.
class VirtualCamera : public Component {
 public:
  CameraKind kind = CameraKind::Game;
  float fieldOfView = 60.0f;  // vertical, degrees
  // Below this screen aspect (width / height) the view keeps the width it
  // has at this aspect, growing taller instead (see fittedVerticalFov);
  // 0 keeps the vertical field of view on every screen.
  float narrowestAspect = 0.0f;
  float nearClip = 0.1f;
  float farClip = 3000.0f;
};

}  // namespace engine
