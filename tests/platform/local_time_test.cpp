// The local date and time in its fixed text form, the regional form of a locale, and the
// difference of two times in hours across months, years and leap days.
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <iomanip>
#include <sstream>

namespace quorrel {
namespace {

TEST(LocalTime, TheFixedFormWritesAndReadsBackEveryField) {
  const LocalDateTime t{2026, 3, 7, 9, 5, 2};
  EXPECT_EQ(FormatLocalDateTime(t), "2026-03-07 09:05:02");
  EXPECT_EQ(ParseLocalDateTime("2026-03-07 09:05:02"), t);
  EXPECT_EQ(ParseLocalDateTime("2024-02-29 23:59:59"), (LocalDateTime{2024, 2, 29, 23, 59, 59}));
}

TEST(LocalTime, TheFixedFormRefusesAnythingElse) {
  const char* const refused[] = {
      "",
      "2026-03-07",            // no time
      "2026-03-07T09:05:02",   // another separator
      "2026-3-07 09:05:02",    // a digit short
      "2026-03-07 09:05:02 ",  // something after it
      "2026-02-29 10:00:00",   // no such day in a common year
      "2026-13-01 10:00:00",   // no such month
      "2026-04-31 10:00:00",   // April has 30 days
      "2026-03-07 24:00:00",   // no such hour
      "2026-03-07 09:60:00",   // no such minute
      "2026-03-07 09:05:6x",   // not a digit
      "03/07/26 09:05:02",     // the regional form
  };
  for (const char* text : refused) EXPECT_FALSE(ParseLocalDateTime(text).has_value()) << text;
}

TEST(LocalTime, TheRegionalFormOfALocaleIsReadWhole) {
  // The classic locale writes the short date as month/day/two-digit year.
  EXPECT_EQ(ParseRegionalDateTime("03/07/26 09:05:02", std::locale::classic()),
            (LocalDateTime{2026, 3, 7, 9, 5, 2}));
  EXPECT_FALSE(ParseRegionalDateTime("03/07/26 09:05:02 pm", std::locale::classic()).has_value());
  EXPECT_FALSE(ParseRegionalDateTime("2026-03-07 09:05:02", std::locale::classic()).has_value());
  EXPECT_FALSE(ParseRegionalDateTime("soon", std::locale::classic()).has_value());

  // Whatever the user's locale is, what it writes it reads back.
  std::tm written{};
  written.tm_year = 2026 - 1900;
  written.tm_mon = 11;
  written.tm_mday = 24;
  written.tm_hour = 18;
  written.tm_min = 30;
  written.tm_sec = 15;
  std::ostringstream out;
  out.imbue(UserLocale());
  out << std::put_time(&written, "%x %X");
  const auto read = ParseRegionalDateTime(out.str(), UserLocale());
  ASSERT_TRUE(read.has_value()) << out.str();
  EXPECT_EQ(read->month, 12);
  EXPECT_EQ(read->day, 24);
  EXPECT_EQ(read->hour, 18);
  EXPECT_EQ(read->minute, 30);
}

TEST(LocalTime, HoursBetweenCountsAcrossTheCalendar) {
  struct Case {
    LocalDateTime from;
    LocalDateTime to;
    double hours;
  };
  const Case cases[] = {
      {{2026, 3, 7, 9, 0, 0}, {2026, 3, 8, 8, 0, 0}, 23.0},
      {{2026, 3, 7, 9, 0, 0}, {2026, 3, 8, 7, 59, 24}, 22.99},
      {{2026, 1, 31, 12, 0, 0}, {2026, 2, 1, 12, 0, 0}, 24.0},  // a month's end
      {{2025, 12, 31, 23, 0, 0}, {2026, 1, 1, 1, 0, 0}, 2.0},   // a year's end
      {{2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}, 48.0},    // a leap day between
      {{2026, 3, 8, 8, 0, 0}, {2026, 3, 7, 9, 0, 0}, -23.0},    // the clock set back
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(HoursBetween(c.from, c.to), c.hours, 1e-9)
        << FormatLocalDateTime(c.from) << " to " << FormatLocalDateTime(c.to);
  }
}

TEST(LocalTime, AddingSecondsCarriesTheCalendarBothWays) {
  EXPECT_EQ(AddSeconds({2024, 2, 28, 23, 59, 59}, 1), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
  EXPECT_EQ(AddSeconds({2026, 1, 1, 0, 0, 0}, -1), (LocalDateTime{2025, 12, 31, 23, 59, 59}));
  EXPECT_EQ(AddSeconds({2026, 3, 7, 9, 0, 0}, 23 * 3600), (LocalDateTime{2026, 3, 8, 8, 0, 0}));
}

}  // namespace
}  // namespace quorrel
