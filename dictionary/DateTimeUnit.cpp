/*
 * Converts between calendar dates and TDateTime, a count of days from 1899-12-30 with the time of
 * day as the fraction, and formats such values by pattern. EncodeDate checks its ranges and turns
 * year, month and day into a day number through DaysFromCivil plus UnixEpochOffset. DecodeDateTime
 * goes back by splitting off whole days, rounding the fraction to milliseconds and calling
 * CivilFromDays. FormatDateTime walks a pattern and writes each field with AppendPadded. Invalid
 * input throws platform::TConversionError, with the bad value written by Padded.
 */
#include "dictionary/DateTimeUnit.h"

#include "platform/XmlDocumentUnit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace dictionary {

namespace {

// 24 * 3600 * 1000; DecodeDateTime rounds the day fraction to this unit.
constexpr std::int64_t MillisecondsPerDay = 86400000;
// Day 0 of TDateTime (1899-12-30) counted from 1970-01-01.
constexpr std::int64_t UnixEpochOffset = 25569;

// Month must be 1..12 because lengths is indexed by month - 1; EncodeDate checks that before
// calling, relying on the short-circuit of ||.
int MonthLength(int year, int month)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

// Proleptic Gregorian day number counted from 1970-01-01 (H. Hinnant's
// civil-calendar arithmetic): exact for every year we accept.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March, so Jan and Feb belong to the year before and a leap day is the
    // last day of its year.
    y -= m <= 2;
    // Floor division by 400, so negative years fall into the right era; each era is 146097 days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the year counted from March 1: March 1 gives (153*0+2)/5 + 0 = 0, and January 1 gives
    // (153*10+2)/5 = 306.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Traced for 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, so 4*146097 + 135080 -
    // 719468 = 0.
    return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil: z is days since 1970-01-01, and the results are written to year, month
// and day.
void CivilFromDays(std::int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Year within the era (0..399). The corrections at 4, 100 and 400 years remove the leap days.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March (0..11). The two lines after it map it back to a day of the
    // month and to months 1..12.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February move to the following calendar year, undoing the shift that
    // DaysFromCivil makes.
    year = int(yoe + era * 400 + (month <= 2));
}

// Dates are formatted per row in the writers: digits go straight into out.
void AppendPadded(std::string &out, int value, int width)
{
    // The parts of a date or a time: a few digits, written at once.
    if (value >= 0 && value < 10000 && width <= 4) {
        // The four digits of a value below 10000: 7 gives "0007", and only the last count of them
        // are kept.
        const char digits[4] = {char('0' + value / 1000), char('0' + value / 100 % 10), char('0' + value / 10 % 10),
                                char('0' + value % 10)};
        // Width is a minimum and never cuts digits: 7 at width 2 writes "07", while 2024 at width
        // 2 still writes "2024".
        const int count = std::max(width, value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1);
        out.append(digits + 4 - count, std::size_t(count));
        return;
    }
    // Negative or wide values take the general path. The sign comes first and only the digits are
    // padded, so -5 at width 3 gives "-005".
    if (value < 0) out += '-';
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -std::int64_t(value) : std::int64_t(value));
    (void)ec;
    for (std::ptrdiff_t n = end - digits; n < width; ++n) out += '0';
    out.append(digits, end);
}

// String form of AppendPadded, used only to build error texts here.
std::string Padded(int value, int width)
{
    std::string out;
    AppendPadded(out, value, width);
    return out;
}

// Written with a fixed '/' whatever the user's separator, e.g. "1900/02/29".
std::string DateText(int year, int month, int day)
{
    return Padded(year, 4) + "/" + Padded(month, 2) + "/" + Padded(day, 2);
}

// std::tm counts years from 1900 and months from 0. The date part goes through EncodeDate's
// checks, and the milliseconds are added to the time fraction.
TDateTime FromTm(const std::tm &t, int milliseconds)
{
    const TDateTime date = EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    const double time = (t.tm_hour * 3600000.0 + t.tm_min * 60000.0 + t.tm_sec * 1000.0 + milliseconds) /
                        double(MillisecondsPerDay);
    return date + time;
}

// Reads wall-clock time in UTC seconds and turns it into local time with POSIX localtime_r. The
// milliseconds are truncated from the nanoseconds.
std::tm LocalNow(int &milliseconds)
{
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    milliseconds = int(now.tv_nsec / 1000000);
    return local;
}

}  // namespace

bool IsLeapYear(int year)
{
    // 1900 is not a leap year, because it is divisible by 100 but not by 400; 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

TDateTime EncodeDate(int year, int month, int day)
{
    // Years are limited to 1..9999, and the day is checked against the month, so February 29 is
    // accepted only in leap years.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > MonthLength(year, month))
        throw platform::TConversionError("DateTimeUnit: Invalid date " + DateText(year, month, day));
    // 1970-01-01 gives 0 + 25569 = 25569, and 1899-12-30 gives 0.
    return double(DaysFromCivil(year, month, day) + UnixEpochOffset);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const TDateTime date = EncodeDate(year, month, day);
    // The date is checked first, so an invalid date is reported before an invalid time. Seconds
    // only; there are no milliseconds.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw platform::TConversionError("DateTimeUnit: Invalid time " + Padded(hour, 2) + ":" + Padded(minute, 2) +
                                         ":" + Padded(second, 2));
    // The time becomes a fraction of a day: 12:00:00 adds 43200 / 86400 = 0.5.
    return date + (hour * 3600 + minute * 60 + second) / 86400.0;
}

TDateParts DecodeDateTime(TDateTime value)
{
    // Before day 0 the fraction still counts forward from midnight, so
    // -1.25 is 29 December 1899, 06:00.
    std::int64_t day = std::int64_t(std::trunc(value));
    // fabs makes the fraction of a negative value count forward too, as the comment above
    // describes.
    std::int64_t ms = std::llround(std::fabs(value - double(day)) * double(MillisecondsPerDay));
    // A fraction that rounds to a whole day, such as 0.9999999999, becomes 00:00 of the next day,
    // so Hour stays within 0..23.
    if (ms >= MillisecondsPerDay) {
        ms -= MillisecondsPerDay;
        day += value < 0 ? -1 : 1;
    }
    TDateParts parts;
    // CivilFromDays counts from 1970-01-01, so the TDateTime epoch offset is taken off first.
    CivilFromDays(day - UnixEpochOffset, parts.Year, parts.Month, parts.Day);
    const std::int64_t seconds = ms / 1000;
    parts.Hour = int(seconds / 3600);
    parts.Minute = int(seconds / 60 % 60);
    parts.Second = int(seconds % 60);
    return parts;
}

// Local date and time, with the milliseconds in the fraction.
TDateTime Now()
{
    int ms = 0;
    const std::tm local = LocalNow(ms);
    return FromTm(local, ms);
}

// Local date only, with a fraction of zero.
TDateTime Today()
{
    int ms = 0;
    const std::tm local = LocalNow(ms);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Pattern letters are case-insensitive. 'm' is always the month and 'n' the minutes; '/' and ':'
// become the given separators, and quoted text is copied without its quotes.
std::string FormatDateTime(std::string_view pattern, TDateTime value, char dateSeparator, char timeSeparator)
{
    const TDateParts p = DecodeDateTime(value);
    std::string out;
    out.reserve(pattern.size() + 8);
    std::size_t i = 0;
    // Counts up to most copies of letter from position i, ignoring case through | 0x20.
    auto runOf = [&](char letter, std::size_t most) {
        std::size_t n = 0;
        while (i + n < pattern.size() && n < most && (pattern[i + n] | 0x20) == letter) ++n;
        return n;
    };
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char lower = char(c | 0x20);
        // An unclosed quote copies the rest of the pattern literally.
        if (c == '"' || c == '\'') {
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? end : end + 1;
            continue;
        }
        if (c == '/') {
            out += dateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            out += timeSeparator;
            ++i;
            continue;
        }
        // A run of one or two 'y' writes the year mod 100 in two digits; three or more write the
        // full year, at least four digits.
        if (lower == 'y') {
            const std::size_t n = runOf('y', std::string_view::npos);
            if (n <= 2)
                AppendPadded(out, p.Year % 100, 2);
            else
                AppendPadded(out, p.Year, 4);
            i += n;
            continue;
        }
        // Stays -1 for characters that name no field; those are copied as they are.
        int number = -1;
        switch (lower) {
        case 'd': number = p.Day; break;
        case 'm': number = p.Month; break;
        case 'h': number = p.Hour; break;
        case 'n': number = p.Minute; break;
        case 's': number = p.Second; break;
        default: break;
        }
        if (number < 0 || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            out += c;
            ++i;
            continue;
        }
        // Runs are at most two long: "d" gives 5, "dd" gives 05, and "ddd" is read as "dd" then
        // "d", giving 055.
        const std::size_t n = runOf(lower, 2);
        AppendPadded(out, number, n == 2 ? 2 : 1);
        i += n;
    }
    return out;
}

}  // namespace dictionary
