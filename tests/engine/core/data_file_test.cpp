// Data files are read only when they are regular files within their size,
// so nothing the assets folder holds can block or flood a start; JSON nested
// too deep is caught before anything walks it.
#include "engine/core/DataFile.h"
#include "engine/core/JsonParseFault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifdef __unix__
#include <sys/stat.h>
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

// Puts small files in a fresh temporary folder and reads them back through readDataFile, checking
// either the text or the kind and wording of the refusal. The fixture makes the folder before each
// test and removes it after, and write() fills it in between. The nesting test needs no files and
// hands its strings straight to jsonNestingFault.
class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A run that was killed never reached TearDown, and its leftovers would make mkfifo and
    // create_symlink fail on names that already exist.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const char* name, const std::string& bytes) {
    // Binary mode keeps newlines as given. The temporary stream closes at the end of the
    // statement, so the bytes are on file before a test reads them.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // One folder per test: ctest runs them side by side.
  const fs::path dir =
      fs::temp_directory_path() /
      (std::string("neon-data-files-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(DataFiles, ReadsARegularFileWithinItsLimitByteForByte) {
  // The explicit length carries the string past its inner NUL: 8 bytes of JSON, the NUL, 0xff, the
  // newline and the literal's own closing NUL make 12.
  const std::string bytes = std::string("{\"a\": 1}\0\xff\n", 12);
  write("ten.json", bytes);
  write("empty.json", "");
  write("exact.json", std::string(64, 'x'));
  DataFile file = readDataFile(dir / "ten.json");
  ASSERT_TRUE(file.ok()) << file.fault;
  EXPECT_EQ(file.text, bytes);
  EXPECT_TRUE(readDataFile(dir / "empty.json").ok());
  EXPECT_EQ(readDataFile(dir / "empty.json").text, "");
  EXPECT_EQ(readDataFile(dir / "exact.json", 64).text.size(), 64u) << "the limit itself is allowed";
}

TEST_F(DataFiles, AnythingElseIsRefusedWithItsReasonAndNeverBlocks) {
  write("big.json", std::string(65, 'x'));
  fs::create_directories(dir / "folder.json");
  struct Case {
    fs::path file;
    DataFileFault kind;
    const char* fault;
  };
  std::vector<Case> cases = {
      {dir / "missing.json", DataFileFault::CannotOpen, "cannot be read (missing or no permission)"},
      {dir / "folder.json", DataFileFault::NotAFile, "is a folder, not a file"},
      {dir / "big.json", DataFileFault::TooLarge, "65 bytes is more than the 64 a test file may have"},
  };
#ifdef __unix__
  // A plain open of a FIFO for reading waits for a writer, and none ever comes here, so a reader
  // that opened it that way would hang the test.
  ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  cases.push_back({dir / "fifo.json", DataFileFault::NotAFile, "is a FIFO, not a file"});
  cases.push_back({"/dev/zero", DataFileFault::NotAFile, "is a device, not a file"});
  // The link lies inside the folder but leads to a device, so the verdict has to come from the
  // target, not from the link.
  fs::create_symlink("/dev/zero", dir / "zero.json");
  cases.push_back({dir / "zero.json", DataFileFault::NotAFile, "is a device, not a file"});
#endif
  for (const Case& c : cases) {
    const DataFile file = readDataFile(c.file, 64, "a test file");
    EXPECT_FALSE(file.ok()) << c.file;
    EXPECT_EQ(file.kind, c.kind) << c.file;
    EXPECT_EQ(file.fault, c.fault) << c.file;
    EXPECT_TRUE(file.text.empty());
  }
}

TEST(JsonNesting, CountsOnlyTheBracketsOfArraysAndObjects) {
  const std::pair<std::string, bool> cases[] = {
      {"[[[]]]", true},
      {"[[[[]]]]", false},
      {R"({"a": {"b": [1]}})", true},
      {R"({"a": {"b": [[1]]}})", false},
      {R"(["[[[[[[", "]]]]"])", true},         // brackets inside strings
      {R"(["\"[[[[[[", {"k\\": []}])", true},  // escaped quotes and backslashes
      {std::string(50000, '[') + std::string(50000, ']'), false},
      {"", true},
  };
  for (const auto& [text, within] : cases)
    EXPECT_EQ(jsonNestingFault(text, 3).empty(), within) << text.substr(0, 40);
  // The byte is counted from one: the fourth bracket, at index 3, is the first to pass the limit.
  EXPECT_EQ(jsonNestingFault("[[[[]]]]", 3), "arrays and objects nested deeper than 3 levels (at byte 4)");
}

}  // namespace
}  // namespace engine
