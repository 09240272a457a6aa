/*
 * Keeps the process's counts in a static built on first use.
 */
#include "engine/render/gl/GlObjectTally.h"

namespace engine::gl {

GlObjectTally& glObjectTally() {
  static GlObjectTally tally;
  return tally;
}

}  // namespace engine::gl
