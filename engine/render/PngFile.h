// Writes an RGBA image to a PNG file. Depends on stb_image_write (inside the
// .cpp only).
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

}  // namespace engine
