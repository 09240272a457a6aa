// The box filter that turns a glyph drawn at k times the resolution into
// one that samples smoothly at the base size: each texel becomes the mean
// (rounded down) of itself and the k - 1 texels before it, first along the
// rows, then down the columns; texels before the glyph's edge count as 0.
// These are exactly stb_truetype's oversampling prefilter's results, made a
// whole row at a time so the compiler can vectorise them (stb walks every
// column through the atlas one texel at a time).
// Depends on the standard library.
#pragma once

#include <cstdint>

namespace engine {

// Filters the width x height texels at `pixels` in place; `stride` bytes
// from one row to the next. A kernel of 1 leaves that direction alone.
void boxFilterGlyph(std::uint8_t* pixels, int width, int height, int stride, int kernelX, int kernelY);

}  // namespace engine
