// A line of text drawn in its object's rectangle (RectLayout, else the
// parent's rect), centred vertically, aligned left, centre or right.
// Font size is in reference pixels (see RectLayout). A label without a font
// draws nothing. Depends on the scene core, Font and glm.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Font.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace engine {

enum class TextAlign { Left, Center, Right };

class Label : public Component {
 public:
  std::string text;  // UTF-8, one line
  std::shared_ptr<const Font> font;
  float fontSize = 36.0f;
  glm::vec4 color{1.0f};  // straight alpha
  TextAlign align = TextAlign::Center;
};

}  // namespace engine
