#include "engine/ui/GlyphFilter.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// kFixed is the kernel when known at compile time (a constant divisor
// becomes a shift), 0 to use `kernel`.
template <int kFixed>
void filterRows(std::uint8_t* pixels, int width, int height, int stride, int kernel) {
  const int k = kFixed ? kFixed : kernel;
  // One row with k - 1 zeros before it, so each output reads k inputs.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width + k - 1), 0);
  std::uint8_t* const in = row.data();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    std::memcpy(in + k - 1, out, static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
      unsigned total = 0;
      for (int t = 0; t < k; ++t) total += in[x + t];
      out[x] = static_cast<std::uint8_t>(total / static_cast<unsigned>(k));
    }
  }
}

template <int kFixed>
void filterColumns(std::uint8_t* pixels, int width, int height, int stride, int kernel) {
  const int k = kFixed ? kFixed : kernel;
  // Bottom row first: each row reads the rows above it before they change.
  for (int y = height - 1; y >= 0; --y) {
    std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    if (y + 1 >= k) {
      for (int x = 0; x < width; ++x) {
        unsigned total = 0;
        for (int t = 0; t < k; ++t) total += out[x - static_cast<std::ptrdiff_t>(t) * stride];
        out[x] = static_cast<std::uint8_t>(total / static_cast<unsigned>(k));
      }
    } else {
      for (int x = 0; x < width; ++x) {
        unsigned total = 0;
        for (int t = 0; t <= y; ++t) total += out[x - static_cast<std::ptrdiff_t>(t) * stride];
        out[x] = static_cast<std::uint8_t>(total / static_cast<unsigned>(k));
      }
    }
  }
}

}  // namespace

void boxFilterGlyph(std::uint8_t* pixels, int width, int height, int stride, int kernelX, int kernelY) {
  if (!pixels || width <= 0 || height <= 0) return;
  if (kernelX == 2)
    filterRows<2>(pixels, width, height, stride, kernelX);
  else if (kernelX > 1)
    filterRows<0>(pixels, width, height, stride, kernelX);
  if (kernelY == 2)
    filterColumns<2>(pixels, width, height, stride, kernelY);
  else if (kernelY > 1)
    filterColumns<0>(pixels, width, height, stride, kernelY);
}

}  // namespace engine
