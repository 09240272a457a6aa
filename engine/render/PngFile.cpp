/*
 * Encodes an RGBA buffer as PNG or JPEG in memory, then writes the bytes to a file in one go. Both
 * public functions end in writeEncoded, which checks the size, encodes, and only then opens the
 * file, so bad input or a failed encoding leaves an existing file untouched. Each failure returns
 * at once with its own message.
 */
#include "engine/render/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace engine {
namespace {

// stb may deliver the image in several pieces, so each call appends to the vector behind
// `context`.
void appendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Encoded in memory and written with std::filesystem paths, so that any
// path the game can name works on every platform.
std::string writeEncoded(const std::filesystem::path& path, int width, int height,
                         const std::vector<std::uint8_t>& rgba, bool jpeg) {
  // The signs are tested first, as a negative int cast to size_t turns huge. A longer buffer
  // passes: 2 x 2 pixels need 16 bytes, and the rest is ignored.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return "Cannot write " + path.string() + ": the image is empty or smaller than its size";
  std::vector<std::uint8_t> encoded;
  // The last argument is the quality for JPEG but the bytes per row for PNG.
  const bool ok =
      jpeg ? stbi_write_jpg_to_func(appendToVector, &encoded, width, height, 4, rgba.data(), 90)
           : stbi_write_png_to_func(appendToVector, &encoded, width, height, 4, rgba.data(), width * 4);
  if (!ok) return std::string("Cannot encode the ") + (jpeg ? "JPEG" : "PNG") + " image for " + path.string();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return "Cannot open " + path.string() + " for writing";
  file.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
  // A full disk often shows only when the last buffer goes out.
  file.close();
  if (!file) return "Cannot write " + path.string();
  return "";
}

}  // namespace

std::string writePng(const std::filesystem::path& path, int width, int height,
                     const std::vector<std::uint8_t>& rgba) {
  return writeEncoded(path, width, height, rgba, false);
}

std::string writeImage(const std::filesystem::path& path, int width, int height,
                       const std::vector<std::uint8_t>& rgba) {
  // Lowercased so that .JPG counts too; an ending other than the two below, or none, gives PNG.
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return writeEncoded(path, width, height, rgba, extension == ".jpg" || extension == ".jpeg");
}

}  // namespace engine
