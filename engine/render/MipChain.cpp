/*
 * Builds each mip level from the one before it, starting at the caller's texels and stopping at
 * 1x1. A 5x3 image gives 2x1, then 1x1.
 */
#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {
namespace {

MipLevel halve(const std::uint8_t* above, int width, int height) {
  MipLevel level;
  level.width = std::max(1, width / 2);
  level.height = std::max(1, height / 2);
  level.texels.resize(static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height));
  for (int y = 0; y < level.height; ++y) {
    const std::uint8_t* row0 = above + static_cast<std::size_t>(2 * y) * static_cast<std::size_t>(width);
    // The clamp matters only for a height of 1, where both rows are the same one.
    const std::uint8_t* row1 =
        above + static_cast<std::size_t>(std::min(2 * y + 1, height - 1)) * static_cast<std::size_t>(width);
    std::uint8_t* out =
        level.texels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width);
    for (int x = 0; x < level.width; ++x) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, width - 1);
      // Adding 2 before dividing rounds to nearest: 0, 0, 0, 2 gives 1, not 0. The sum is done in
      // int, so four 255s do not overflow.
      out[x] = static_cast<std::uint8_t>((row0[x0] + row0[x1] + row1[x0] + row1[x1] + 2) / 4);
    }
  }
  return level;
}

}  // namespace

std::vector<MipLevel> makeMipChain(const std::uint8_t* texels, int width, int height) {
  std::vector<MipLevel> chain;
  if (!texels || width <= 0 || height <= 0) return chain;
  const std::uint8_t* above = texels;
  while (width > 1 || height > 1) {
    // halve finishes reading `above` before the push can reallocate the chain.
    chain.push_back(halve(above, width, height));
    width = chain.back().width;
    height = chain.back().height;
    above = chain.back().texels.data();
  }
  return chain;
}

}  // namespace engine
