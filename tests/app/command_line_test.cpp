#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using app::parseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
  const auto r =
      parseCommandLine({"--headless", "--level", "3", "--hard", "--seconds", "2.5", "--data-dir", "/tmp/d",
                        "--trace", "t.jsonl", "--print-store", "--assets", "a", "--input", "s.jsonl"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.level, 3);
  EXPECT_TRUE(r.options.hard);
  EXPECT_EQ(r.options.seconds, 2.5);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.tracePath, "t.jsonl");
  EXPECT_TRUE(r.options.printStore);
  EXPECT_EQ(r.options.assetsDir, "a");
  EXPECT_EQ(r.options.inputPath, "s.jsonl");
}

TEST(CommandLine, AValueMayFollowAnEqualsSign) {
  const auto r = parseCommandLine({"--level=3", "--seconds=2.5", "--data-dir=/tmp/a=b", "--size=640x480"});
  ASSERT_EQ(r.error, "") << "a value after = may hold = itself";
  EXPECT_EQ(r.options.level, 3);
  EXPECT_EQ(r.options.seconds, 2.5);
  EXPECT_EQ(r.options.dataDir, "/tmp/a=b");
  EXPECT_EQ(r.options.width, 640);
  EXPECT_EQ(r.options.height, 480);
}

TEST(CommandLine, BadInputIsOneLineNamingTheProblem) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--level"}, "--level needs"},
      {{"--level", "2x"}, "got '2x'"},
      {{"--seconds", "-1"}, "--seconds must be a positive number"},
      {{"--seconds", "nan"}, "--seconds must be a positive number"},
      {{"--data-dir", "--hard"}, "--data-dir needs a folder"},
      {{"--trace"}, "--trace needs a file"},
      {{"--input"}, "--input needs a file"},
      {{"--input="}, "--input needs a file"},
      {{"--level", "1", "--level", "1"}, "--level is given twice"},
      {{"-h", "--help"}, "--help is given twice"},
      {{"--autopilot=1"}, "--autopilot takes no value, got '1'"},
      {{"level"}, "unexpected argument 'level'"},
  };
  for (const auto& [args, fault] : cases) {
    const auto r = parseCommandLine(args);
    EXPECT_NE(r.error.find(fault), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

}  // namespace
