// The font atlas' mip levels: the sizes GL expects, each texel the average
// of the four above it.
#include "engine/render/MipChain.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Texels = std::vector<std::uint8_t>;

// Feeds one-byte texels to makeMipChain and compares the levels it returns with averages worked
// out by hand. The chain starts below the source image, so a 4 x 4 image gives two levels, 2 x 2
// and 1 x 1. The other tests take up sides that are odd or already one texel long.
TEST(MipChain, EachLevelAveragesTheFourTexelsAboveIt) {
  const Texels image = {0,   255, 10, 20,  //
                        255, 0,   30, 41,  //
                        100, 100, 0,  0,   //
                        100, 100, 0,  3};
  const auto chain = engine::makeMipChain(image.data(), 4, 4);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].width, 2);
  EXPECT_EQ(chain[0].height, 2);
  // Rounded to the nearest: 510 / 4 = 127.5 -> 128, 101 / 4 = 25.25 -> 25, 3 / 4 -> 1.
  EXPECT_EQ(chain[0].texels, (Texels{128, 25, 100, 1}));
  // Averaged from the rounded level above, not from the image: (128 + 25 + 100 + 1) / 4 = 63.5 ->
  // 64, while the sixteen source texels would give 1014 / 16 = 63.4 -> 63.
  EXPECT_EQ(chain[1].texels, (Texels{64}));
}

TEST(MipChain, SidesHalveRoundedDownToOneAsGlSizesThem) {
  // The two sides halve independently and stop at 1: 5 x 3 goes to 2 x 1, then 1 x 1. A 1 x 1
  // image has nothing below it, so its chain is empty.
  const struct {
    int width, height;
    std::vector<std::pair<int, int>> sizes;
  } cases[] = {
      {1024,
       896,
       {{512, 448}, {256, 224}, {128, 112}, {64, 56}, {32, 28}, {16, 14}, {8, 7}, {4, 3}, {2, 1}, {1, 1}}},
      {5, 3, {{2, 1}, {1, 1}}},
      {1, 4, {{1, 2}, {1, 1}}},
      {1, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // An even 200 must stay 200 through any averaging, whatever the sizes.
    const Texels image(static_cast<std::size_t>(c.width * c.height), 200);
    const auto chain = engine::makeMipChain(image.data(), c.width, c.height);
    ASSERT_EQ(chain.size(), c.sizes.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i].width, c.sizes[i].first);
      EXPECT_EQ(chain[i].height, c.sizes[i].second);
      EXPECT_EQ(chain[i].texels, Texels(static_cast<std::size_t>(chain[i].width * chain[i].height), 200));
    }
  }
}

TEST(MipChain, AColumnOneTexelWideRepeatsItsEdge) {
  const Texels image = {10, 30, 50, 71};
  // With no second column the one there is counts twice: (10 + 10 + 30 + 30) / 4 = 20, (50 + 50 +
  // 71 + 71) / 4 = 60.5 -> 61, then (20 + 20 + 61 + 61) / 4 = 40.5 -> 41.
  const auto chain = engine::makeMipChain(image.data(), 1, 4);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].texels, (Texels{20, 61}));
  EXPECT_EQ(chain[1].texels, (Texels{41}));
}

}  // namespace
