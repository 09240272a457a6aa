// The smaller mip levels of a one-channel image, made on the CPU. A driver
// that renders in software makes them far more slowly (it compiles and runs
// a blit for each level), and the font atlas is made before the first frame.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> texels;  // rows of `width`, no padding
};

// Levels 1 to the last (1x1), sized as GL sizes them: each side halved,
// rounded down, never below 1. Each texel is the rounded average of the 2x2
// texels above it; past the edge of a side of 1 the edge texel repeats.
// Nothing for an image of 1x1 or an empty one.
std::vector<MipLevel> makeMipChain(const std::uint8_t* texels, int width, int height);

}  // namespace engine
