// Multi-language texts, dates and the number helpers the displays share.
#include "dictionary/DateTimeUnit.h"
#include "dictionary/LanguageUnit.h"
#include "platform/XmlDocumentUnit.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

using namespace dictionary;

namespace {

// Restores the process-wide values every test here may change.
class FormattingTest : public ::testing::Test {
protected:
    // Each test starts in language 0, with '.' as the date separator, ',' as the decimal separator
    // and ':' as the time separator. The reference date is 2013-03-31, which the relative-date
    // test counts from.
    void SetUp() override
    {
        SetLanguageIndex(0);
        SetStartupSeparatorsForTesting('.', ',', ':');
        SetReferenceDate(EncodeDate(2013, 3, 31));
    }
    // The separators put back here are '/', '.' and ':', which differ from SetUp's, so code that
    // runs after these tests sees those. The reference date is left as the last test set it.
    void TearDown() override
    {
        SetLanguageIndex(0);
        SetStartupSeparatorsForTesting('/', '.', ':');
    }
};

// SelectLanguagePart returns the "|"-separated part at the global language index. An index past
// the last part gives the last part, and an empty chosen part falls back to the first. For
// example, "A||" at any large index lands on an empty part and yields "A".
TEST_F(FormattingTest, SelectLanguagePart)
{
    const std::string longTail(300, 'x');
    // The expected part is a std::string, so computed long texts can sit in the same table as
    // literals.
    struct Case { const char *text; int language; std::string part; };
    const Case cases[] = {
        {"Lista|List", 0, "Lista"},
        {"Lista|List", 1, "List"},
        {"Lista|List", 2, "List"},      // beyond the last variant: the last one
        {"Lista", 0, "Lista"},
        {"Lista", 1, "Lista"},
        {"Lista", 7, "Lista"},
        {"A|", 1, "A"},                 // empty variant: the first one
        {"A|B|C", 1, "B"},
        {"A|B|C", 2, "C"},
        {"|B", 1, "B"},
        {"", 1, ""},
        // Any index past the parts costs no more than the text is long.
        {"Lista|List", 2147483647, "List"},
        {"A|B|C", 2147483647, "C"},
        {"A||", 2147483647, "A"},
        {"Lista", 2147483647, "Lista"},
    };
    // The index is set globally before each call because SelectLanguagePart reads it rather than
    // taking it as an argument.
    for (const Case &c : cases) {
        SetLanguageIndex(c.language);
        EXPECT_EQ(SelectLanguagePart(c.text), c.part) << c.text << " language " << c.language;
    }
    // The rest after a "|" is cut to 255 characters.
    SetLanguageIndex(1);
    // 300 'x' characters after the bar come back as exactly 255.
    EXPECT_EQ(SelectLanguagePart("A|" + longTail), std::string(255, 'x'));
    // ... counted in characters, not bytes.
    std::string accents;
    // "é" is more than one byte, so cutting at 255 bytes would split a character. The expected
    // text is 255 whole "é" characters.
    for (int i = 0; i < 300; ++i) accents += "é";
    std::string expected;
    for (int i = 0; i < 255; ++i) expected += "é";
    EXPECT_EQ(SelectLanguagePart("A|" + accents), expected);
}

// Hours do not wrap at 24: 90061 = 25*3600 + 61 gives "25:01:01". A minus sign is put before the
// whole value. INT_MIN is 2147483648 seconds, which is 596523 hours plus 848 s, so "596523:14:08".
// INT_MAX is one second less, so "596523:14:07".
TEST_F(FormattingTest, FormatDuration)
{
    struct Case { int seconds; const char *text; };
    const Case cases[] = {
        {0, "0:00:00"},         {59, "0:00:59"},       {60, "0:01:00"},
        {3725, "1:02:05"},      {-3725, "-1:02:05"},   {90061, "25:01:01"},
        {-1, "-0:00:01"},       {INT_MIN, "-596523:14:08"}, {INT_MAX, "596523:14:07"},
    };
    for (const Case &c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

// EncodeDate counts days from 1899-12-30 as day 0, so 1900-01-01 is day 2. Each decoded date is
// compared as one yyyymmdd number, so any wrong part shows in a single value.
TEST_F(FormattingTest, EncodeAndDecodeDates)
{
    // Day numbers counted by hand from 30 December 1899.
    struct Case { int y, m, d; double serial; };
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1900, 1, 1, 2}, {2000, 2, 29, 36585},
        {2013, 3, 31, 41364}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        // Every serial is also decoded, checking the round trip in both directions.
        const TDateParts p = DecodeDateTime(c.serial);
        EXPECT_EQ(p.Year * 10000 + p.Month * 100 + p.Day, c.y * 10000 + c.m * 100 + c.d) << c.serial;
    }
    // 14:25:05 is 14*3600 + 25*60 + 5 = 51905 seconds, added as that fraction of 86400.
    EXPECT_DOUBLE_EQ(EncodeDateTime(2013, 3, 31, 14, 25, 5), 41364 + 51905.0 / 86400);
    // Before day 0 the time still counts forward from midnight.
    const TDateParts before = DecodeDateTime(-1.25);
    EXPECT_EQ(before.Year * 10000 + before.Month * 100 + before.Day, 18991229);
    EXPECT_EQ(before.Hour, 6);
    // A value a hair below midnight rounds to the next day.
    const TDateParts late = DecodeDateTime(41364 + 0.99999999999);
    // 100 means day 1, hour 0: 2013-03-31 plus almost a whole day becomes April 1 at midnight, not
    // March 31 at 23:59:59.
    EXPECT_EQ(late.Day * 100 + late.Hour, 100);

    // Rejected dates and times: 29 February in 2013 and in 1900 (not a leap year), month 13 and
    // month 0, 31 April, year 0, hour 24, minute 60, second 60, and a negative hour.
    const int invalid[][6] = {
        {2013, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2013, 13, 1, 0, 0, 0}, {2013, 0, 1, 0, 0, 0},
        {2013, 4, 31, 0, 0, 0}, {0, 1, 1, 0, 0, 0},     {2013, 1, 1, 24, 0, 0}, {2013, 1, 1, 0, 60, 0},
        {2013, 1, 1, 0, 0, 60}, {2013, 1, 1, -1, 0, 0},
    };
    for (const auto &v : invalid)
        EXPECT_THROW(EncodeDateTime(v[0], v[1], v[2], v[3], v[4], v[5]), platform::TConversionError)
            << v[0] << "-" << v[1] << "-" << v[2] << " " << v[3] << ":" << v[4] << ":" << v[5];
}

// In a pattern, '/' becomes the date-separator argument and ':' the time-separator argument. Text
// in single or double quotes is copied without its quotes, and single letters are not padded. For
// example, "d/m/yy h:n:s" with '-' and '.' gives "5-3-13 9.7.3".
TEST_F(FormattingTest, FormatDateTimePatterns)
{
    // Every field of 2013-03-05 09:07:03 has a single digit, so padded and unpadded placeholders
    // give different text.
    const TDateTime value = EncodeDateTime(2013, 3, 5, 9, 7, 3);
    struct Case { const char *pattern; char date, time; const char *text; };
    const Case cases[] = {
        {"yyyy/mm/dd", '.', ':', "2013.03.05"},
        {"dd/mm/yyyy hh:nn:ss", '/', ':', "05/03/2013 09:07:03"},
        {"d/m/yy h:n:s", '-', '.', "5-3-13 9.7.3"},
        {"yyyy-mm-dd", '/', ':', "2013-03-05"},              // "-" is no placeholder
        {"yyyy'. év' mm", '/', ':', "2013. év 03"},
        {"\"at\" hh:nn", '/', ':', "at 09:07"},
        {"'d/m' d", '.', ':', "d/m 5"},                      // quoted letters stay
        {"yyyy/mm/dd.", '.', ':', "2013.03.05."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, value, c.date, c.time), c.text) << c.pattern;
    // The last second of a day stays on 23:59:59 and does not roll over.
    EXPECT_EQ(FormatDateTime("hh:nn:ss", EncodeDateTime(2013, 3, 5, 23, 59, 59), '/', ':'), "23:59:59");
    // "yyyy" pads a three-digit year to four digits.
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd", EncodeDate(987, 6, 1), '/', ':'), "0987/06/01");
}

// The text helpers take their pattern from _DateFormat or _DateTimeFormat for the current
// language, and put the startup date separator ('.' from SetUp) in place of '/'. Language 0 gives
// "2013.03.31" and language 1 gives "31.03.2013".
TEST_F(FormattingTest, TextDatesUseTheDictionaryPatternAndStartupSeparator)
{
    testsupport::TTempFolder folder;
    testsupport::WriteFile(folder.File("Language.XML"),
                           "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><words>"
                           "<_DateFormat language0=\"yyyy/mm/dd\" language1=\"dd/mm/yyyy\"/>"
                           "<_DateTimeFormat language0=\"yyyy/mm/dd hh:nn:ss\" language1=\"dd/mm/yyyy hh:nn:ss\"/>"
                           "</words>");
    // The module must live for the whole test, since the helpers below read their patterns through
    // it.
    TLanguageModule module(folder.File("Language.XML"), "TESTPROGRAM");
    EXPECT_EQ(FormatCompactDate("20130331"), "2013.03.31");
    EXPECT_EQ(FormatCompactDate("20120229"), "2012.02.29");
    EXPECT_EQ(FormatCompactTimestamp("20130331142505"), "2013.03.31 14:25:05");
    EXPECT_EQ(FormatIsoTimestamp("2013-03-31 14:25:05"), "2013.03.31 14:25:05");
    EXPECT_EQ(FormatDate(EncodeDate(2013, 3, 31)), "2013.03.31");
    EXPECT_EQ(FormatDateAndTime(EncodeDateTime(2013, 3, 31, 8, 0, 9)), "2013.03.31 08:00:09");
    SetLanguageIndex(1);
    EXPECT_EQ(FormatCompactDate("20130331"), "31.03.2013");
    EXPECT_EQ(FormatIsoTimestamp("2013-03-31 14:25:05"), "31.03.2013 14:25:05");
    // ParseCompactTimestamp reads yyyymmddhhnnss into the same value EncodeDateTime builds.
    EXPECT_EQ(ParseCompactTimestamp("20130331142505"), EncodeDateTime(2013, 3, 31, 14, 25, 5));

    // Each of these throws: 29 February 2013, a text that is too short, letters in the date, an
    // empty text, and month 13.
    for (const char *bad : {"20130229", "201303", "2013ab31", "", "20131301"})
        EXPECT_THROW(FormatCompactDate(bad), platform::TConversionError) << bad;
    for (const char *bad : {"2013-02-30 00:00:00", "2013-03-31 24:00:00", "2013-03-31", "x013-03-31 14:25:05"})
        EXPECT_THROW(FormatIsoTimestamp(bad), platform::TConversionError) << bad;
    // Formatting only reads the patterns and leaves the dictionary unchanged.
    EXPECT_FALSE(module.Modified());
}

TEST_F(FormattingTest, UnparsableCompactTimestampIsNow)
{
    // For input it cannot parse, including an impossible date or 24:60, ParseCompactTimestamp
    // returns the current time instead of throwing. The result is bracketed by two Now() calls.
    for (const char *bad : {"2013ab31142505", "20130230000000", "", "20130331246000"}) {
        const TDateTime before = Now();
        const TDateTime parsed = ParseCompactTimestamp(bad);
        const TDateTime after = Now();
        EXPECT_GE(parsed, before) << bad;
        EXPECT_LE(parsed, after) << bad;
    }
}

// FormatMoney writes two decimals with no thousands grouping, using the startup decimal separator:
// ',' here, '.' after the switch below. A value that rounds to zero loses its sign: -0.001 gives
// "0,00".
TEST_F(FormattingTest, MoneyAndNumbersUseTheStartupDecimalSeparator)
{
    struct MoneyCase { double value; const char *text; };
    const MoneyCase money[] = {
        {0, "0,00"},          {1234.5, "1234,50"}, {-3.14159, "-3,14"},
        {1000000, "1000000,00"}, {-0.001, "0,00"}, {0.001, "0,00"},
        // Halves round away from zero on the decimal digits, whatever the
        // binary value: 2.675 is stored as 2.67499..., 0.125 exactly.
        {2.675, "2,68"}, {1.005, "1,01"}, {0.125, "0,13"}, {-0.125, "-0,13"},
        {0.005, "0,01"}, {999.995, "1000,00"}, {0.0049, "0,00"}, {12345678.9, "12345678,90"},
        // Values with more than 15 significant digits.
        {0.1 + 0.2, "0,30"}, {2.0 / 3, "0,67"}, {-1.0 / 3, "-0,33"},
        {1e15 / 3, "333333333333333,00"},   // only 15 digits count
    };
    for (const MoneyCase &c : money) EXPECT_EQ(FormatMoney(c.value), c.text) << c.value;

    struct NumberCase { double value; const char *text; };
    // FormatNumber writes at most 15 significant digits and drops trailing zeros. It switches to
    // exponent form when the integer part needs more: 123456789012345678 gives
    // "1,23456789012346e+17".
    const NumberCase numbers[] = {
        {0, "0"}, {100, "100"}, {0.1, "0,1"}, {1234.5, "1234,5"}, {-2.5, "-2,5"},
        {1.0 / 3, "0,333333333333333"}, {123456789012345678.0, "1,23456789012346e+17"},
    };
    for (const NumberCase &c : numbers) EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;

    // With '.' as the decimal separator, the same rounding gives "-12.50".
    SetStartupSeparatorsForTesting('/', '.', ':');
    EXPECT_EQ(FormatMoney(-12.5), "-12.50");
}

// FontStyleToWords joins the words in the fixed order Bold, Italic, Underline, Strikeout, and
// gives "" for no style. WordsToFontStyle finds each word anywhere in the text, in any order and
// among other characters ("[Strikeout]"). It matches only the exact case.
TEST_F(FormattingTest, FontStyleWords)
{
    struct Case { TFontStyles styles; const char *words; };
    const Case cases[] = {
        {0, ""},
        {fsBold, "Bold"},
        {fsBold | fsItalic, "BoldItalic"},
        {fsUnderline | fsStrikeOut, "UnderlineStrikeout"},
        {fsBold | fsItalic | fsUnderline | fsStrikeOut, "BoldItalicUnderlineStrikeout"},
    };
    // Each case is checked both ways, style to words and words to style.
    for (const Case &c : cases) {
        EXPECT_EQ(FontStyleToWords(c.styles), c.words) << c.styles;
        EXPECT_EQ(WordsToFontStyle(c.words), c.styles) << c.words;
    }
    EXPECT_EQ(WordsToFontStyle("ItalicBold"), TFontStyles(fsBold | fsItalic));
    EXPECT_EQ(WordsToFontStyle("[Strikeout]"), TFontStyles(fsStrikeOut));
    EXPECT_EQ(WordsToFontStyle("bold italic"), TFontStyles(0));     // case-sensitive
}

// The century rule applies: 1900 has 28 days in February and 2000 has 29. Months outside 1..12 get
// 31 days.
TEST_F(FormattingTest, DaysInMonth)
{
    struct Case { int year, month, days; };
    const Case cases[] = {
        {2012, 2, 29}, {2013, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2013, 4, 30}, {2013, 6, 30},
        {2013, 9, 30}, {2013, 11, 30}, {2013, 1, 31}, {2013, 12, 31}, {2013, 0, 31}, {2013, 13, 31},
    };
    for (const Case &c : cases) EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

// A zero part takes the reference date's part, a negative part counts back from it, and a positive
// part is absolute. The day is clamped to the month's length. A negative day counts back from the
// reference whatever the year and month: {2012, 5, -1} gives 2013-03-30. {0, -15, 10} goes 15
// months back from March 2013 to December 2011. {0, 2, 30} gives 2013-02-28.
TEST_F(FormattingTest, ResolveRelativeDateAgainstTheReferenceDate)
{
    // Reference date 2013-03-31 (SetUp).
    struct Case { int y, m, d; int expected; };   // expected as yyyymmdd
    const Case cases[] = {
        {0, 0, 0, 20130331},    {0, 0, -1, 20130330},   {0, 0, -31, 20130228},  {2012, 5, -1, 20130330},
        {0, -1, 31, 20130228},  {0, -3, 1, 20121201},   {0, -15, 10, 20111210}, {0, 0, 31, 20130331},
        {0, 0, 15, 20130315},   {-1, 2, 29, 20120229},  {0, 2, 30, 20130228},   {2012, 2, 30, 20120229},
        {0, 1, 5, 20130105},    {-13, 12, 31, 20001231}, {2020, 4, 31, 20200430},
    };
    for (const Case &c : cases) {
        const TDateParts p = DecodeDateTime(ResolveRelativeDate(c.y, c.m, c.d));
        EXPECT_EQ(p.Year * 10000 + p.Month * 100 + p.Day, c.expected) << c.y << "/" << c.m << "/" << c.d;
    }
    // Rejected inputs: day 32 (clamping does not apply), month 13, year -2013 (which would be year
    // 0), and year 10000.
    const int invalid[][3] = {{0, 0, 32}, {0, -1, 32}, {0, 13, 1}, {2013, 13, 1}, {-2013, 1, 1}, {10000, 1, 1}};
    for (const auto &v : invalid)
        EXPECT_THROW(ResolveRelativeDate(v[0], v[1], v[2]), platform::TConversionError)
            << v[0] << "/" << v[1] << "/" << v[2];

    // The time of day of the reference does not shift the result.
    SetReferenceDate(EncodeDateTime(2013, 3, 31, 18, 0, 0));
    // The result is the date alone at midnight: the 18:00 of the reference is dropped.
    EXPECT_EQ(ResolveRelativeDate(0, 0, -1), EncodeDate(2013, 3, 30));
}

TEST_F(FormattingTest, InsetRect)
{
    // Insetting by 5 moves the first two coordinates up and the last two down. A negative amount
    // grows the rectangle by the same rule.
    EXPECT_EQ(InsetRect({10, 20, 110, 220}, 5), (TRect{15, 25, 105, 215}));
    EXPECT_EQ(InsetRect({10, 20, 110, 220}, -1), (TRect{9, 19, 111, 221}));
}

}  // namespace
