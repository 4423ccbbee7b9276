#pragma once
// The device's local date and time, to whole seconds, without a time zone: what a player's
// clock shows. Stored as text in one fixed form, ISO 8601's "YYYY-MM-DD HH:MM:SS", so that a
// change of the regional settings never makes a stored time unreadable; the regional form of a
// locale (its short date, a space, its time) can still be read for texts written that way.

#include <locale>
#include <optional>
#include <string>
#include <string_view>

namespace quorrel {

struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  constexpr bool operator==(const LocalDateTime&) const = default;
};

// The system clock in the local time zone.
LocalDateTime CurrentLocalDateTime();

// "YYYY-MM-DD HH:MM:SS".
std::string FormatLocalDateTime(const LocalDateTime& time);
// Exactly that form with a real calendar date and time of day; nothing else.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);
// The regional form of `locale`: its short date, a space, its time ("%x %X"); the whole text
// must be read.
std::optional<LocalDateTime> ParseRegionalDateTime(std::string_view text,
                                                   const std::locale& locale);
// The locale of the user's environment (the classic one when the environment names none that
// exists).
std::locale UserLocale();

// (to - from) in hours, as a fraction; negative when `to` is earlier. Both are taken as times
// of the same clock, so a change to or from summer time counts as an hour of difference.
double HoursBetween(const LocalDateTime& from, const LocalDateTime& to);
// `time` moved by a number of seconds (either way), with the calendar carried.
LocalDateTime AddSeconds(const LocalDateTime& time, long long seconds);

}  // namespace quorrel
