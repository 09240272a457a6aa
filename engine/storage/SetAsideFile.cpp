/*
 * Renames a database file and its SQLite side files to a name stamped with UTC time. setAsideFile
 * gets the stamp from utcStamp, which relies on civilFromDays for the date, then numbers the name
 * until it and its side names are free. The main file moves first, so if that fails nothing has
 * moved.
 */
#include "engine/storage/SetAsideFile.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

namespace engine::storage {

namespace fs = std::filesystem;

namespace {

// SQLite names its side files by appending these to the database name.
const char* const kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

struct CivilDate {
  int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days); done by
// hand because the browser build's libc++ lacks the C++20 calendar types and gmtime is not
// reentrant.
CivilDate civilFromDays(int64_t days) {
  // Counts from 0000-03-01, so a leap day falls at the end of its year: 1970-01-01 becomes 719468,
  // era 4, dayOfEra 135080.
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  // Month 0 is March, so 10 and 11 are January and February of the next calendar year.
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const int64_t year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

bool pathTaken(const fs::path& path) {
  std::error_code ec;
  // symlink_status so a dangling link still counts as taken.
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

bool anyTaken(const fs::path& base) {
  if (pathTaken(base)) return true;
  for (const char* suffix : kSideFileSuffixes) {
    if (pathTaken(fs::path(base.native() + suffix))) return true;
  }
  return false;
}

}  // namespace

std::string utcStamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const int64_t secondsSinceEpoch = duration_cast<seconds>(time.time_since_epoch()).count();
  int64_t days = secondsSinceEpoch / 86400;
  int64_t secondOfDay = secondsSinceEpoch % 86400;
  // The remainder keeps the sign of the dividend: -1 becomes second 86399 of day -1.
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    days -= 1;
  }
  const CivilDate date = civilFromDays(days);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld%02u%02u-%02d%02d%02d", static_cast<long long>(date.year),
                date.month, date.day, static_cast<int>(secondOfDay / 3600),
                static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
  return text;
}

SetAsideResult setAsideFile(const fs::path& file, std::chrono::system_clock::time_point now) {
  const std::string base = file.native() + ".corrupt-" + utcStamp(now);
  fs::path target = base;
  // A rename can replace an existing file, so a second copy within the same second gets "-2".
  for (int attempt = 2; anyTaken(target); ++attempt) {
    target = base + "-" + std::to_string(attempt);
  }

  SetAsideResult result;
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    result.error = ec.message();
    return result;
  }
  result.moved = true;
  result.newPath = target;
  // SQLite finds these files by the database's name, so they must follow it; a stale log must not
  // stay beside a new database.
  for (const char* suffix : kSideFileSuffixes) {
    const fs::path side = file.native() + suffix;
    if (pathTaken(side)) fs::rename(side, fs::path(target.native() + suffix), ec);
  }
  return result;
}

}  // namespace engine::storage
