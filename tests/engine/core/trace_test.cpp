// A trace whose file stops taking lines (a full disk) keeps one fault for
// the run to report, instead of losing the rest of the story in silence.
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

#ifdef __linux__
TEST(TraceFile, AWriteThatFailsIsKeptAsOneFault) {
  std::string error;
  auto trace = Trace::open("/dev/full", &error);
  ASSERT_NE(trace, nullptr) << error;
  EXPECT_EQ(trace->writeFault(), "");
  trace->write("log", {{"message", "one"}});
  trace->write("log", {{"message", "two"}});
  EXPECT_EQ(trace->writeFault(), "/dev/full: cannot be written (No space left on device)");
}
#endif

}  // namespace
}  // namespace engine
