// The information lines the game's services write on every start (the
// remote configuration's three, say), which a test of the console's other
// lines leaves out; and the trace with their wall-clock times masked, for
// tests that compare two runs' traces.
#pragma once

#include <regex>
#include <string>

namespace testing_support {

// `printed` without the lines every start writes, e.g.
// "neonroad: Fetching data...\n".
inline std::string withoutServiceLines(const std::string& printed) {
  static const std::regex startUp(
      R"(neonroad: (Fetching data\.\.\.|Activating data\.\.\.|Remote data loaded and ready \(last fetch time [^)]*\)\.)\n)");
  return std::regex_replace(printed, startUp, "");
}

// The remote configuration's fetch time is the machine's clock.
inline std::string withFetchTimesMasked(const std::string& trace) {
  static const std::regex fetchTime(R"(\(last fetch time [^)]*\))");
  return std::regex_replace(trace, fetchTime, "(last fetch time ...)");
}

}  // namespace testing_support
