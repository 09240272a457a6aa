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

TEST(CommandLine, BadInputIsOneLineNamingTheProblem) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--level"}, "--level needs"},
      {{"--level", "0"}, "--level must be a whole number from 1"},
      {{"--level", "2x"}, "got '2x'"},
      {{"--seconds", "-1"}, "--seconds must be a positive number"},
      {{"--seconds", "nan"}, "--seconds must be a positive number"},
      {{"--data-dir", "--hard"}, "--data-dir needs a folder"},
      {{"--trace"}, "--trace needs a file"},
      {{"--input"}, "--input needs a file"},
  };
  for (const auto& [args, fault] : cases) {
    const auto r = parseCommandLine(args);
    EXPECT_NE(r.error.find(fault), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

}  // namespace
