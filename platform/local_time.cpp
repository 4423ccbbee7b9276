/*
 * Converts between calendar fields, text and a running count of seconds. Arithmetic goes through
 * day numbers counted from 1970-01-01: SecondsOf turns fields into seconds, and CivilFromDays
 * turns whole days back into a date. Both text parsers end in IsValid, so a value they return is a
 * real date and time, while the arithmetic functions do not check their input.
 */
#include "platform/local_time.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace quorrel {

namespace {

constexpr long long kSecondsPerDay = 86400;

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The month is tested before the day because DaysInMonth indexes its table with month - 1; a month
// of 0 or 13 would read outside it.
bool IsValid(const LocalDateTime& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(int year, int month, int day) {
  // The year is counted from March, so the leap day falls at its end and the month lengths follow
  // one formula. For 1970-01-01 this gives year 1969, era 4, year of era 369, day of year 306 and
  // day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
  const long long y = month <= 2 ? year - 1 : year;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yearOfEra = y - era * 400;
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

LocalDateTime CivilFromDays(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. For day 0 the day of era is 135080, and
  // (135080 - 92 + 3 - 0) / 365 gives 369.
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long mp = (5 * dayOfYear + 2) / 153;
  LocalDateTime t;
  t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so their calendar year is one higher.
  t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
  return t;
}

long long SecondsOf(const LocalDateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600LL +
         t.minute * 60LL + t.second;
}

// The caller must have checked that the range lies inside the text; `value` is written only when
// all the characters are digits.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int* value) {
  int v = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

}  // namespace

LocalDateTime CurrentLocalDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string FormatLocalDateTime(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
  // YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  LocalDateTime t;
  if (!ReadDigits(text, 0, 4, &t.year) || !ReadDigits(text, 5, 2, &t.month) ||
      !ReadDigits(text, 8, 2, &t.day) || !ReadDigits(text, 11, 2, &t.hour) ||
      !ReadDigits(text, 14, 2, &t.minute) || !ReadDigits(text, 17, 2, &t.second)) {
    return std::nullopt;
  }
  if (!IsValid(t)) return std::nullopt;
  return t;
}

std::optional<LocalDateTime> ParseRegionalDateTime(std::string_view text,
                                                   const std::locale& locale) {
  std::istringstream in{std::string(text)};
  in.imbue(locale);
  std::tm parsed{};
  parsed.tm_mday = 0;  // stays 0 when no date was read
  in >> std::get_time(&parsed, "%x %X");
  if (in.fail()) return std::nullopt;
  in >> std::ws;
  if (!in.eof()) return std::nullopt;  // something after the time
  const LocalDateTime t{parsed.tm_year + 1900, parsed.tm_mon + 1, parsed.tm_mday,
                        parsed.tm_hour,        parsed.tm_min,     parsed.tm_sec};
  if (!IsValid(t)) return std::nullopt;
  return t;
}

std::locale UserLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
}

double HoursBetween(const LocalDateTime& from, const LocalDateTime& to) {
  return static_cast<double>(SecondsOf(to) - SecondsOf(from)) / 3600.0;
}

LocalDateTime AddSeconds(const LocalDateTime& time, long long seconds) {
  long long total = SecondsOf(time) + seconds;
  long long days = total / kSecondsPerDay;
  long long rest = total % kSecondsPerDay;
  // Division truncates toward zero, so a moment before 1970 leaves a negative rest. One second
  // before 1970-01-01 00:00:00 gives days 0 and rest -1, which become -1 and 86399: 1969-12-31
  // 23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  LocalDateTime t = CivilFromDays(days);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

}  // namespace quorrel
