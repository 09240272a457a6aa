// Arranges the active children of its object in a column, top to bottom:
// each child with a RectLayout is anchored across the top edge (full
// width less `padding` at the sides), placed below the one before with
// `spacing` between, and keeps its own height. Children that are not
// active take no room. It arranges when enabled, every frame, and when
// `arrange` is called (after adding children, to place them at once).
// Depends on the scene core and RectLayout.
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class StackLayout : public Component {
 public:
  float spacing = 0.0f;   // layout units between rows
  float padding = 0.0f;   // layout units before the first row and at the sides

  void arrange();
  // The height the rows take, padding included, as last arranged.
  float contentHeight() const { return contentHeight_; }

 protected:
  void onEnable() override { arrange(); }
  void update(float) override { arrange(); }

 private:
  float contentHeight_ = 0.0f;
};

}  // namespace engine
