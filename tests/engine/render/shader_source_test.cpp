// Shader loading: the dialect's header goes first, includes expand in place,
// and a driver's error line is traced back to the file and line written.
#include "engine/render/ShaderSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

// Gives each test a folder of small shader files, named after the test so that tests running side
// by side do not overwrite each other's files. A parameterised test has a slash in its name, which
// makes a nested folder; create_directories builds both levels.
class ShaderFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("neon_shaders_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown may have left, so that no stale file can
    // satisfy an include.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    write("common.glsl", "uniform vec3 u_FogColor;\nvec3 fog(vec3 c) { return c; }\n");
    write("road.frag", "// the road\n#include \"common.glsl\"\nout vec4 fragColor;\nvoid main() { oops }\n");
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before anything loads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

  std::filesystem::path folder;
};

// GLSL requires the version line ahead of any other code, hence the checks that the text starts
// with it (rfind from position 0 matches only there). The ES header also sets a float precision,
// because ES fragment shaders have no default one.
TEST_F(ShaderFolder, DesktopAndEsGetTheirOwnHeaderBeforeTheExpandedText) {
  std::string error;
  auto desktop =
      loadShaderSource(folder, "road.frag", GlslDialect::Desktop330, ShaderStage::Fragment, &error);
  ASSERT_TRUE(desktop) << error;
  EXPECT_EQ(desktop->text.rfind("#version 330 core\n", 0), 0u);
  EXPECT_NE(desktop->text.find("vec3 fog(vec3 c)"), std::string::npos) << "the include is expanded";
  EXPECT_EQ(desktop->text.find("#include"), std::string::npos);

  auto es = loadShaderSource(folder, "road.frag", GlslDialect::Es300, ShaderStage::Fragment, &error);
  ASSERT_TRUE(es) << error;
  EXPECT_EQ(es->text.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
}

struct DriverLog {
  const char* driver;
  std::string log;  // with the line number of the text as compiled
};

// The shader files come from ShaderFolder and the driver's log from WithParamInterface, which is
// not itself a test class, so there is only one Test base.
class CompileErrors : public ShaderFolder, public ::testing::WithParamInterface<DriverLog> {};

TEST_P(CompileErrors, NameTheFileAndLineThatWereWritten) {
  std::string error;
  auto source = loadShaderSource(folder, "road.frag", GlslDialect::Desktop330, ShaderStage::Fragment, &error);
  ASSERT_TRUE(source) << error;
  // Compiled text: 1 header, 2 the comment, 3-4 common.glsl, 5 fragColor, 6 main.
  const std::string line = describeCompileError(*source, GetParam().log);
  // The driver counts lines in the expanded text. Taking off the one header line and the one line
  // the include added gives 6 - 1 - 1 = 4.
  EXPECT_EQ(line.rfind("road.frag:4: ", 0), 0u) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one log line";
  EXPECT_NE(line.find("oops"), std::string::npos) << "the driver's words are kept: " << line;
}

// Each driver puts the line number in a different place: "0:6(15)", "0(6)" and "0:6:". The first
// log also has two lines, which puts the one-line rule to the test. The lambda names each case
// after its driver.
INSTANTIATE_TEST_SUITE_P(
    Drivers, CompileErrors,
    ::testing::Values(DriverLog{"Mesa", "0:6(15): error: `oops' undeclared\n0:6(15): error: syntax error\n"},
                      DriverLog{"Nvidia", "0(6) : error C1008: undefined variable \"oops\"\n"},
                      DriverLog{"Angle", "ERROR: 0:6: 'oops' : undeclared identifier\n"}),
    [](const auto& p) { return std::string(p.param.driver); });

TEST_F(ShaderFolder, AnErrorInAnIncludedFileNamesThatFile) {
  std::string error;
  auto source = loadShaderSource(folder, "road.frag", GlslDialect::Es300, ShaderStage::Fragment, &error);
  ASSERT_TRUE(source) << error;
  // The ES header has three lines: common.glsl's second line is line 6.
  const std::string line = describeCompileError(*source, "0:6(1): error: bad fog\n");
  EXPECT_EQ(line.rfind("common.glsl:2: ", 0), 0u) << line;
}

TEST_F(ShaderFolder, AMissingFileOrIncludeFailsWithOneLineNamingIt) {
  std::string error;
  EXPECT_FALSE(loadShaderSource(folder, "sky.frag", GlslDialect::Desktop330, ShaderStage::Fragment, &error));
  EXPECT_NE(error.find("sky.frag"), std::string::npos) << error;

  write("lit.frag", "#include \"lighting.glsl\"\nvoid main() {}\n");
  // Emptied so that the next checks see only the message of the second load.
  error.clear();
  EXPECT_FALSE(loadShaderSource(folder, "lit.frag", GlslDialect::Desktop330, ShaderStage::Fragment, &error));
  EXPECT_NE(error.find("lighting.glsl"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Expanding this file would never end by itself, so that the call returns at all is part of the
// test. The message must speak of nesting.
TEST_F(ShaderFolder, AnIncludeOfItselfStopsInsteadOfLoopingForever) {
  write("loop.frag", "#include \"loop.frag\"\n");
  std::string error;
  EXPECT_FALSE(loadShaderSource(folder, "loop.frag", GlslDialect::Desktop330, ShaderStage::Fragment, &error));
  EXPECT_NE(error.find("nest"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
