// Text drawn in its object's rectangle (RectLayout, else the parent's
// rect), the block centred vertically, lines aligned left, centre or right.
// Font size is in layout units (see RectLayout). A label without a font
// draws nothing.
//
// Text never draws outside the rectangle. When it does not fit, `overflow`
// decides: Shrink lowers the size (down to `minFontSize`) until it fits and
// ellipsises what still does not; Ellipsis keeps the size and ends the last
// line that fits with "..."; glyphs past the edge are cut in any case.
// Lines break at '\n', and with `wrap` also between words.
// Labels do not catch pointer presses unless `raycastTarget` is set.
// Depends on the scene core, Font and glm.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Font.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextOverflow { Shrink, Ellipsis };

class Label : public Component {
 public:
  std::string text;  // UTF-8
  std::shared_ptr<const Font> font;
  float fontSize = 36.0f;
  glm::vec4 color{1.0f};  // straight alpha
  TextAlign align = TextAlign::Center;
  TextOverflow overflow = TextOverflow::Shrink;
  float minFontSize = 12.0f;  // layout units; Shrink stops here
  bool wrap = false;
  bool raycastTarget = false;
};

}  // namespace engine
