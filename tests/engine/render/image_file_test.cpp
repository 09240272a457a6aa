// Screenshots are PNG unless the path asks for JPEG; a bad image or path is
// one line and no file.
#include "engine/render/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes small images into a freshly emptied folder under the system's temp directory, so a file
// left by an earlier run can't decide the result. An empty string from writeImage means success,
// anything else is the error message. Formats are told apart by the file's opening bytes, and the
// helper cuts its buffer to what was really read, so a missing or short file fails the comparison
// instead of passing on zero padding.
std::string firstBytes(const fs::path& file, std::size_t n) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

struct ImageCase {
  const char* name;
  const char* signature;
};

TEST(ImageFile, TheExtensionPicksTheFormat) {
  const fs::path dir = fs::temp_directory_path() / "neon-image-file";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::uint8_t> rgba(8 * 4 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
  // The signature's own length sets how much is read back, four bytes for PNG and three for JPEG.
  // Upper case counts as the same extension, and no extension at all falls to PNG.
  const ImageCase cases[] = {{"shot.png", "\x89PNG"},
                             {"shot.jpg", "\xFF\xD8\xFF"},
                             {"SHOT.JPEG", "\xFF\xD8\xFF"},
                             {"shot", "\x89PNG"}};
  for (const ImageCase& c : cases) {
    EXPECT_EQ(engine::writeImage(dir / c.name, 8, 4, rgba), "") << c.name;
    EXPECT_EQ(firstBytes(dir / c.name, std::string(c.signature).size()), c.signature) << c.name;
  }
}

TEST(ImageFile, AnImageSmallerThanItsSizeOrAFolderThatIsNotThereWritesNothing) {
  const fs::path dir = fs::temp_directory_path() / "neon-image-file-bad";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Ten bytes where 8 x 4 pixels of 4 bytes need 128.
  const std::vector<std::uint8_t> small(10);
  EXPECT_NE(engine::writeImage(dir / "small.jpg", 8, 4, small), "");
  EXPECT_FALSE(fs::exists(dir / "small.jpg"));
  const std::vector<std::uint8_t> rgba(8 * 4 * 4);
  EXPECT_NE(engine::writeImage(dir / "missing" / "shot.jpg", 8, 4, rgba).find("Cannot open"),
            std::string::npos);
}

}  // namespace
