/*
 * Runs the whole game in this process through app::runMain and judges it by its exit status, the
 * errors it logs and the screenshot it leaves. The first two tests need a display and are skipped
 * without one, while the last takes DISPLAY away for the length of its run. Each run gets a data
 * folder under the temporary directory.
 */
#include "app/GameApp.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each byte is widened before shifting, as a byte of 128 or more shifted by 24 would overflow a
// signed int.
uint32_t bigEndian(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The README's screenshot comes from this path: a windowed run that writes
// its last frame.
TEST(WindowedRun, WritesTheLastFrameAsAPngOfTheWindowSize) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
  const fs::path dir = fs::temp_directory_path() / "neon-windowed-run";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path shot = dir / "shot.png";
  const int status = app::runMain(
      {"--level", "1", "--seconds", "1", "--size", "320x200", "--screenshot", shot.string(), "--data-dir",
       (dir / "data").string(), "--assets", std::string(NEON_SOURCE_DIR) + "/assets"},
      {});
  ASSERT_EQ(status, 0);
  std::ifstream in(shot, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // Also fails for a file shorter than the 24 bytes asked for, since a short read sets the
  // stream's fail bit.
  ASSERT_TRUE(in) << "no PNG written";
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[2], 'N');
  EXPECT_EQ(header[3], 'G');
  // Width sits at byte 16 and height at byte 20; 320 is stored as 0, 0, 1, 64, which is 256 + 64.
  EXPECT_EQ(bigEndian(header + 16), 320u);
  EXPECT_EQ(bigEndian(header + 20), 200u);
  fs::remove_all(dir);
}

// Checked before the run, a screenshot path can still fail at the end (a
// full disk): the run then reports it and fails.
TEST(WindowedRun, AScreenshotThatCannotBeWrittenFailsTheRun) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full, a file whose writes fail";
  const fs::path dir = fs::temp_directory_path() / "neon-windowed-full";
  fs::remove_all(dir);
  // Has to exist before runMain so that it catches the errors logged during the run.
  engine::LogCapture capture;
  const int status = app::runMain(
      {"--level", "1", "--seconds", "0.2", "--size", "320x200", "--screenshot", "/dev/full", "--data-dir",
       (dir / "data").string(), "--assets", std::string(NEON_SOURCE_DIR) + "/assets"},
      {});
  EXPECT_EQ(status, 1);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "Cannot write /dev/full");
  fs::remove_all(dir);
}

TEST(WindowedRun, WithoutADisplayItFailsWithOneLine) {
  const char* display = std::getenv("DISPLAY");
  // Copied because the pointer from getenv may not survive unsetenv.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  engine::LogCapture capture;
  const int status = app::runMain({"--level", "1", "--seconds", "1", "--data-dir",
                                   (fs::temp_directory_path() / "neon-no-display").string(), "--assets",
                                   std::string(NEON_SOURCE_DIR) + "/assets"},
                                  {});
  // Restored before the checks: a failed ASSERT returns at once, and later tests in this process
  // would then find no display and skip.
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_NE(capture.errors()[0].find("display"), std::string::npos) << capture.errors()[0];
}

}  // namespace
