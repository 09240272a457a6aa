/*
 * Compares the UTC time stamp with the C library's rendering of the same moments.
 */
#include "engine/storage/SetAsideFile.h"

#include <chrono>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

namespace {

// The C library's own calendar is the reference for the hand-rolled one.
std::string gmtimeStamp(std::time_t seconds) {
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::gmtime(&seconds));
  return text;
}

TEST(SetAsideFile, StampIsTheUtcCalendarTime) {
  // Chosen for calendar edges: -1 is 19691231-235959, before the epoch; 951782400 starts 29
  // February 2000, and 4107542400 is 1 March 2100, a year without a leap day.
  const std::time_t moments[] = {0,          -1,         951782400,  951868799, 1709164800,
                                 1700000000, 4102444799, 4107542400, 1234567890};
  for (std::time_t moment : moments) {
    SCOPED_TRACE(moment);
    const auto time = std::chrono::system_clock::time_point(std::chrono::seconds(moment));
    EXPECT_EQ(engine::storage::utcStamp(time), gmtimeStamp(moment));
  }
}

}  // namespace
