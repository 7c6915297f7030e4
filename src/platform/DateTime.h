// Timestamps: milliseconds since 1899-12-30 00:00 in local wall-clock time,
// the day count of the stored tables. An empty timestamp is std::nullopt
// (NULL in the database).
//
// The day number (days since the same origin, time of day as the fraction)
// is the form of the settings file; conversions to and from it round to
// the millisecond.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QDateTime;

namespace arvo {

using Timestamp = std::int64_t;
using OptTimestamp = std::optional<Timestamp>;

constexpr std::int64_t kMsPerDay = 86'400'000;

Timestamp nowTimestamp();
Timestamp fromQDateTime(const QDateTime& dt);
QDateTime toQDateTime(Timestamp t);

Timestamp makeTimestamp(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int msec = 0);

double toDayNumber(Timestamp t);
Timestamp fromDayNumber(double days);

// "YYYY-MM-DD HH:MM:SS" (and ".mmm" when withMs).
std::string formatTimestamp(Timestamp t, bool withMs = false);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.mmm]]" (a "T" may stand for the
// blank) and the US short form "M/D/YYYY[ h:mm[:ss] AM|PM]". nullopt when
// the text is none of these or names no real date.
std::optional<Timestamp> parseTimestamp(std::string_view text);

}  // namespace arvo
