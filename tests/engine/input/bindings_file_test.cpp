// The bindings file: one that reads is really used, and a broken one is reported in one line
// naming file and fault, with the caller's built-in set used instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestBindings.h"
#include "engine/core/Log.h"
#include "engine/input/BindingsFile.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Runs loadBindingsFile on real files and checks both the bindings it returns and the messages it
// reports. The fixture gives each test its own folder under the system temp directory, cleared
// before the test and deleted after it, and write() puts the JSON there. A good file is followed
// through InputSystem to the values a subscriber receives. Broken files come from a table of text
// and expected fault, and the result is compared with the set handed in as the fallback.
class BindingsFileTest : public ::testing::Test {
 protected:
  BindingsFileTest()
      : folder(
            std::filesystem::temp_directory_path() /
            ("neon-input-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::remove_all(folder);
    // A parameterised test's name holds a slash, as in
    // ReportsOneLineAndUsesTheBuiltInSet/CutShort, so the path can be two levels deep and needs
    // create_directories rather than create_directory.
    std::filesystem::create_directories(folder);
  }
  ~BindingsFileTest() override { std::filesystem::remove_all(folder); }

  std::filesystem::path write(const std::string& text) {
    const auto file = folder / "bindings.json";
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the loader opens the file. Binary mode keeps line ends as written.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  std::filesystem::path folder;
};

TEST_F(BindingsFileTest, CustomFileDrivesTheActions) {
  const auto file = write(R"({"actions": [
    {"name": "steer", "kind": "Value", "type": "Float", "bindings": [
      {"negative": "key/Q", "positive": "key/E"},
      {"control": "gamepad/RightX", "deadZone": 0.5}]}]})");
  std::vector<std::string> errors;
  InputSystem input(
      loadBindingsFile(file, testing::testBindings(), [&](const std::string& l) { errors.push_back(l); }));
  // The message operand is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  ASSERT_TRUE(errors.empty()) << errors.front();
  std::vector<float> steer;
  input.subscribe("steer", [&](const InputCallbackContext& c) { steer.push_back(c.readFloat()); });
  input.handle(GamepadConnected{1, "pad"});
  input.handle(KeyDown{Key::D});  // no longer bound
  input.handle(KeyDown{Key::Q});
  input.handle(KeyUp{Key::Q});
  input.handle(GamepadAxisMoved{1, GamepadAxis::RightX, 0.75f});
  // Q is the negative half and gives -1 for Started and again for Performed, then 0 for Canceled
  // on release. The stick at 0.75 with dead zone 0.5 is rescaled to (0.75 - 0.5) / (1 - 0.5) =
  // 0.5, again twice. D adds nothing because the file replaces the built-in steer bindings instead
  // of extending them.
  EXPECT_EQ(steer, (std::vector<float>{-1.0f, -1.0f, 0.0f, 0.5f, 0.5f}));
}

struct BrokenCase {
  // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* text;
  const char* fault;  // must appear in the reported line
};

class BrokenBindingsFile : public BindingsFileTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenBindingsFile, ReportsOneLineAndUsesTheBuiltInSet) {
  const BrokenCase& c = GetParam();
  const auto file = write(c.text);
  std::vector<std::string> lines;
  const InputBindings loaded = loadBindingsFile(file, testing::testBindings(),
                                                [&](const std::string& line) { lines.push_back(line); });
  // An ASSERT, because the checks below index lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
  EXPECT_TRUE(loaded == testing::testBindings());
}

// CutShort and Empty fail as JSON, while the rest parse and break a rule of the bindings format.
// CutShort is 13 characters long, so its fault is at column 14, just past the end. Bindings are
// counted from 1: in UnknownControl key/A is accepted and the second entry is named as binding 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenBindingsFile,
    ::testing::Values(
        BrokenCase{"CutShort", R"({"actions": [)", "line 1, column 14"},
        BrokenCase{"Empty", "", "unexpected end of input"},
        BrokenCase{"ActionsNotAList", R"({"actions": {}})", "'actions' is not a list"},
        BrokenCase{"UnknownTopLevelField", R"({"actions": [], "version": 2})", "unknown field 'version'"},
        BrokenCase{"UnknownKind",
                   R"({"actions": [{"name": "steer", "kind": "Axis", "type": "Float",
                       "bindings": []}]})",
                   "action 'steer': 'kind' must be"},
        BrokenCase{"UnknownControl",
                   R"({"actions": [{"name": "steer", "kind": "Value", "type": "Float",
                       "bindings": [{"control": "key/A"}, {"control": "gamepad/LeftStickX"}]}]})",
                   "action 'steer' binding 2: unknown control 'gamepad/LeftStickX'"},
        BrokenCase{"MisspeltField",
                   R"({"actions": [{"name": "steer", "kind": "Value", "type": "Float",
                       "bindings": [{"control": "gamepad/LeftX", "deadzone": 0.2}]}]})",
                   "unknown field 'deadzone'"},
        BrokenCase{"DeadZoneTooLarge",
                   R"({"actions": [{"name": "steer", "kind": "Value", "type": "Float",
                       "bindings": [{"control": "gamepad/LeftX", "deadZone": 1.5}]}]})",
                   "dead zone 1.5 is outside 0..1"},
        BrokenCase{"PositionForAFloat",
                   R"({"actions": [{"name": "steer", "kind": "Value", "type": "Float",
                       "bindings": [{"control": "mouse/Position"}]}]})",
                   "mouse/Position gives a vector2"},
        BrokenCase{"CompositeHalfMissing",
                   R"({"actions": [{"name": "steer", "kind": "Value", "type": "Float",
                       "bindings": [{"negative": "key/A"}]}]})",
                   "missing 'positive'"},
        BrokenCase{"NamelessAction", R"({"actions": [{"kind": "Value", "type": "Float", "bindings": []}]})",
                   "action 1: has no 'name'"},
        BrokenCase{"SameActionTwice",
                   R"({"actions": [
                       {"name": "pause", "kind": "Button", "type": "Float", "bindings": []},
                       {"name": "pause", "kind": "Button", "type": "Float", "bindings": []}]})",
                   "action 'pause' is defined twice"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(BindingsFileTest, MissingFileIsReportedToTheLogWhenNoReporterIsGiven) {
  // Has to exist before the load, since without a third argument the error goes to the log.
  LogCapture log;
  const auto file = folder / "absent.json";
  const InputBindings loaded = loadBindingsFile(file, testing::testBindings());
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find(file.string()), std::string::npos) << log.errors()[0];
  EXPECT_NE(log.errors()[0].find("cannot be read"), std::string::npos) << log.errors()[0];
  EXPECT_TRUE(loaded == testing::testBindings());
}

}  // namespace
}  // namespace engine
