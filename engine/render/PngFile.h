// Writes an RGBA image to a PNG file, or to a JPEG one where the path ends in
// .jpg or .jpeg (screenshots of noisy frames for the docs, a tenth the size).
// Depends on stb_image_write (inside the .cpp only).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// `rgba` holds width * height pixels, row 0 at the top. Returns "" on
// success, else one line saying what failed.
std::string writePng(const std::filesystem::path& path, int width, int height,
                     const std::vector<std::uint8_t>& rgba);

// As writePng, but JPEG (alpha dropped, quality 90) for a .jpg or .jpeg path.
std::string writeImage(const std::filesystem::path& path, int width, int height,
                       const std::vector<std::uint8_t>& rgba);

}  // namespace engine
