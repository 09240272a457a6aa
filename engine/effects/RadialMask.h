// A radial mask the scene's shaders read: a centre (its object's position)
// and a radius in world units, published every frame as the global shader
// vector `shaderProperty` = (centre x, y, z, radius). Materials fade what
// lies outside the circle.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

#include <string>

namespace engine {

class RadialMask : public Component {
 public:
  explicit RadialMask(std::string property) : shaderProperty(std::move(property)) {}

  std::string shaderProperty;

  float radius() const { return radius_; }
  // Published at once, so shaders see a transition's value in the same frame.
  void setRadius(float radius) {
    radius_ = radius;
    if (awoken()) publish();
  }
  void publish() { scene().shaderGlobals().setVector(shaderProperty, {transform().position(), radius_}); }

 protected:
  void onEnable() override { publish(); }
  void update(float) override { publish(); }

 private:
  float radius_ = 0.0f;
};

}  // namespace engine
