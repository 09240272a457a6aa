/*
 * Feeds argument lists to parseCommandLine and checks the options or the error text that come
 * back. A result carries both: the tests of good input look at error first and then read options,
 * while the table of bad input reads error alone. The help test works the other way round and
 * builds its arguments from what helpText prints, which holds the help and the parser to each
 * other. The version test goes through runMain with standard output captured, because the version
 * is printed and not returned.
 */
#include "app/CommandLine.h"

#include "app/GameApp.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>

namespace {

using app::parseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
  const auto r =
      parseCommandLine({"--headless", "--level", "3", "--hard", "--seconds", "2.5", "--data-dir", "/tmp/d",
                        "--trace", "t.jsonl", "--print-store", "--assets", "a", "--input", "s.jsonl"});
  // An ASSERT, because after a failed parse the field checks below would only add noise.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.level, 3);
  EXPECT_TRUE(r.options.hard);
  // An exact comparison works here: 2.5 has an exact binary form.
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
  // Only a split at the first = gives this; a split at the last one would look for an option named
  // --data-dir=/tmp/a.
  EXPECT_EQ(r.options.dataDir, "/tmp/a=b");
  EXPECT_EQ(r.options.width, 640);
  EXPECT_EQ(r.options.height, 480);
}

TEST(CommandLine, TheSafeAreaIsFourEdgesInPixels) {
  // Four different numbers, so that two swapped edges fail the test. The order is left, top,
  // right, bottom.
  const auto r = parseCommandLine({"--safe-area", "1,47.5,3,34"});
  ASSERT_EQ(r.error, "");
  ASSERT_TRUE(r.options.safeArea);
  EXPECT_EQ(r.options.safeArea->left, 1.0f);
  EXPECT_EQ(r.options.safeArea->top, 47.5f);
  EXPECT_EQ(r.options.safeArea->right, 3.0f);
  EXPECT_EQ(r.options.safeArea->bottom, 34.0f);
  EXPECT_FALSE(parseCommandLine({}).options.safeArea) << "none given: the platform's own";
}

TEST(CommandLine, BadInputIsOneLineNamingTheProblem) {
  // Each row pairs arguments with a piece of text the error must contain, so a row may quote just
  // the part that matters to it. Repeats count by option, not by value or spelling: --level 1
  // twice is refused though both agree, and -h followed by --help counts as --help twice. The
  // three sizes miss the range 64 to 8192 by a low height, a low width and a high width.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--level"}, "--level needs"},
      {{"--level", "2x"}, "got '2x'"},
      {{"--seconds", "-1"}, "--seconds must be a positive number"},
      {{"--seconds", "nan"}, "--seconds must be a positive number"},
      {{"--seconds", "0"}, "--seconds must be a positive number, got '0'"},
      {{"--size", "640x10"}, "--size must be WIDTHxHEIGHT between 64 and 8192, got '640x10'"},
      {{"--size", "10x480"}, "--size must be WIDTHxHEIGHT between 64 and 8192"},
      {{"--size", "9000x480"}, "--size must be WIDTHxHEIGHT between 64 and 8192"},
      {{"--data-dir", "--hard"}, "--data-dir needs a folder"},
      {{"--trace"}, "--trace needs a file"},
      {{"--input"}, "--input needs a file"},
      {{"--input="}, "--input needs a file"},
      {{"--level", "1", "--level", "1"}, "--level is given twice"},
      {{"-h", "--help"}, "--help is given twice"},
      {{"--autopilot=1"}, "--autopilot takes no value, got '1'"},
      {{"level"}, "unexpected argument 'level'"},
      {{"--safe-area", "0,47,0"}, "--safe-area must be four pixel counts"},
      {{"--safe-area", "0,47,0,34,5"}, "got '0,47,0,34,5'"},
      {{"--safe-area", "0,-1,0,0"}, "--safe-area must be four pixel counts"},
      {{"--safe-area", "0,,0,0"}, "--safe-area must be four pixel counts"},
      {{"--safe-area", "a,b,c,d"}, "--safe-area must be four pixel counts"},
  };
  for (const auto& [args, fault] : cases) {
    const auto r = parseCommandLine(args);
    EXPECT_NE(r.error.find(fault), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, RenderScaleIsAutoOrAShareFromTheFloorToOne) {
  struct Case {
    const char* text;
    bool ok;
    std::optional<float> scale;
    bool automatic;
  };
  // Both ends of the range are tried from inside and outside: 0.6 and 1 pass, 0.5 and 1.2 do not.
  // For auto the scale stays empty and only the flag is set.
  for (const Case& c : {Case{"auto", true, std::nullopt, true}, Case{"1", true, 1.0f, false},
                        Case{"0.75", true, 0.75f, false}, Case{"0.6", true, 0.6f, false},
                        Case{"0.5", false, std::nullopt, false}, Case{"1.2", false, std::nullopt, false},
                        Case{"fast", false, std::nullopt, false}, Case{"nan", false, std::nullopt, false}}) {
    const auto parsed = parseCommandLine({"--render-scale", c.text});
    EXPECT_EQ(parsed.error.empty(), c.ok) << c.text << ": " << parsed.error;
    if (!c.ok) {
      EXPECT_NE(parsed.error.find("--render-scale must be auto or a number from 0.6 to 1"),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(parsed.options.renderScale, c.scale) << c.text;
    EXPECT_EQ(parsed.options.renderScaleAuto, c.automatic) << c.text;
  }
}

// --help shows each option on one line of its own, and every option it
// shows is one the command line takes.
TEST(CommandLine, HelpListsEveryOptionTheControlsTheSavesAndTheExitStatuses) {
  const std::string help = app::helpText("/home/player/.local/share/neonroad");
  std::istringstream lines(help);
  std::vector<std::string> listed;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    // An option line is two spaces, the long name, perhaps a placeholder in capitals such as WxH
    // or L,T,R,B, then the description. Lines of another shape, such as headings, are skipped.
    if (!std::regex_match(line, m, std::regex(R"(  (--[a-z-]+)( [A-Zx,]+)? +\S.*)"))) continue;
    listed.push_back(m[1]);
    std::vector<std::string> args{m[1]};
    // The placeholder picks a sample value the parser should take; the lines below replace it
    // where neither a size, a number nor plain text will do.
    if (m[2].matched) args.push_back(m[2] == " WxH" ? "640x480" : m[2] == " N" || m[2] == " S" ? "2" : "x");
    if (m[2] == " L,T,R,B") args.back() = "0,47,0,34";
    if (m[2] == " SWITCH") args.back() = "on";
    if (m[2] == " SCALE") args.back() = "auto";
    // The sample times, 0.5 and 1, lie within the --seconds 1 added next.
    if (args[0] == "--screenshot-at") args.back() = "0.5:a.png,1:b.png";
    if (args[0] == "--screenshot" || args[0] == "--screenshot-at")
      args.insert(args.end(), {"--seconds", "1"});
    EXPECT_EQ(parseCommandLine(args).error, "") << line;
  }
  // The loop above shows that listed options parse; this shows that these options are listed, once
  // each. A new option is missed here until it is added by hand.
  for (const char* option : {"--headless", "--level", "--hard", "--seconds", "--autopilot", "--data-dir",
                             "--assets", "--size", "--safe-area", "--screenshot", "--trace", "--input",
                             "--print-store", "--validate-levels", "--help", "--version"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), option), 1) << option;
  for (const char* words :
       {"A and D", "Left and Right arrows", "gamepad", "mouse", "finger", "Escape", "Enter", "pad A",
        "Tab or pad Y", "F11", "Saves: store.db", "/home/player/.local/share/neonroad", "Exit status: 0",
        "1 a failure", "2 a bad value"})
    EXPECT_NE(help.find(words), std::string::npos) << words;
}

TEST(CommandLine, VersionIsTheProjectsVersion) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(app::runMain({"--version"}, {}), 0);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  // regex_match has to cover the whole output, so anything printed before or after the one line
  // fails.
  EXPECT_TRUE(std::regex_match(printed, std::regex("neonroad [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << printed;
  EXPECT_EQ(printed, std::string("neonroad ") + app::gameVersion() + "\n");
}

}  // namespace
