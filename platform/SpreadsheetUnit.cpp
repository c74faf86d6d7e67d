#include "platform/SpreadsheetUnit.h"

#include "platform/CodePageUnit.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <stdlib.h>
#include <vector>

namespace platform {

namespace {

constexpr const char *kUnit = "SpreadsheetUnit: ";
// Rows kept before they are written. The writer formats the row below a
// header title (merged over two rows) while it still writes the title row.
constexpr int kWindowRows = 8;
// Runs of numbers remembered per column for the sums of written rows; older
// ones are forgotten, so memory stays bounded on any sheet.
constexpr std::size_t kMaxRunsPerColumn = 65536;
constexpr std::size_t kMaxTextChars = 32767;       // Excel's limit for one cell
constexpr std::size_t kMaxFormulaChars = 8192;     // a longer one makes Excel repair the file
constexpr std::size_t kMaxCellFormats = 64000;     // Excel's limit of cell formats
constexpr long long kMaxRangeCells = 1 << 20;      // a setter on more cells is a mistake

[[noreturn]] void Fail(const std::string &message)
{
    throw TSpreadsheetError(kUnit + message);
}

void Check(lxw_error error, const std::string &what)
{
    if (error != LXW_NO_ERROR) Fail(what + ": " + lxw_strerror(error));
}

// Valid UTF-8 of at most maxChars characters. Control characters are kept in
// cell texts (the library escapes them there) and replaced elsewhere, where
// they would make the XML invalid.
void AssignCleanText(std::string &out, std::string_view text, std::size_t maxChars, bool keepControls)
{
    // Most texts need no change: decode without building a copy first.
    bool clean = true;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && clean; ++chars) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x80) {
            ++i;
            continue;
        }
        const std::size_t at = i;
        const char32_t c = NextUtf8(text, i);
        const std::size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        clean = i - at == length && !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF &&
                (keepControls || c >= 0x20 || c == '\t' || c == '\n' || c == '\r');
    }
    out.clear();
    if (clean && chars <= maxChars) {
        out.append(text);
        return;
    }
    out.reserve(text.size());
    chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < maxChars; ++chars) {
        char32_t c = NextUtf8(text, i);
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
        if (!keepControls && c < 0x20 && c != '\t' && c != '\n' && c != '\r') c = 0xFFFD;
        AppendUtf8(out, c);
    }
}

std::string CleanText(std::string_view text, std::size_t maxChars, bool keepControls)
{
    std::string out;
    AssignCleanText(out, text, maxChars, keepControls);
    return out;
}

// Characters of valid UTF-8: the bytes that do not continue one.
std::size_t CharCount(std::string_view text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Windows colour value (0x00BBGGRR) to the RGB the library takes.
lxw_color_t RgbOf(int color)
{
    if (color < 0 || color > 0xFFFFFF) Fail("Invalid colour value " + std::to_string(color));
    const auto c = static_cast<unsigned>(color);
    const unsigned rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;   // the library reads 0 as "no colour"
}

std::uint8_t BorderStyleOf(const TSheetBorder &border)
{
    const bool heavy = border.Weight == xl::Medium || border.Weight == xl::Thick;
    if (border.Weight != xl::Hairline && border.Weight != xl::Thin && !heavy)
        Fail("Invalid border weight " + std::to_string(border.Weight));
    switch (border.LineStyle) {
    case xl::LineStyleNone: return LXW_BORDER_NONE;
    case xl::Double: return LXW_BORDER_DOUBLE;   // Excel has one double line, whatever the weight
    case xl::Continuous:
        return border.Weight == xl::Hairline ? LXW_BORDER_HAIR
             : border.Weight == xl::Thin     ? LXW_BORDER_THIN
             : border.Weight == xl::Medium   ? LXW_BORDER_MEDIUM
                                             : LXW_BORDER_THICK;
    case xl::Dash: return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case xl::Dot: return LXW_BORDER_DOTTED;
    case xl::DashDot: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case xl::DashDotDot: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case xl::SlantDashDot: return LXW_BORDER_SLANT_DASH_DOT;
    }
    Fail("Invalid border line style " + std::to_string(border.LineStyle));
}

std::uint8_t HorizontalAlignOf(int alignment)
{
    switch (alignment) {
    case xl::General: return LXW_ALIGN_NONE;
    case xl::Left: return LXW_ALIGN_LEFT;
    case xl::Center: return LXW_ALIGN_CENTER;
    case xl::Right: return LXW_ALIGN_RIGHT;
    case xl::Fill: return LXW_ALIGN_FILL;
    case xl::Justify: return LXW_ALIGN_JUSTIFY;
    case xl::CenterAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
    case xl::Distributed: return LXW_ALIGN_DISTRIBUTED;
    }
    Fail("Invalid horizontal alignment " + std::to_string(alignment));
}

std::uint8_t VerticalAlignOf(int alignment)
{
    switch (alignment) {
    case xl::Top: return LXW_ALIGN_VERTICAL_TOP;
    case xl::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case xl::Bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    case xl::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case xl::Distributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    Fail("Invalid vertical alignment " + std::to_string(alignment));
}

// The look of one cell; cells of equal look share one format of the file.
struct TCellStyle {
    std::optional<TSheetFont> Font;
    std::array<std::optional<TSheetBorder>, 4> Borders;   // left, top, bottom, right
    std::optional<int> HorizontalAlignment;
    std::optional<int> VerticalAlignment;
    std::optional<int> InteriorColor;
    std::string NumberFormat;                              // "" is General
    auto operator<=>(const TCellStyle &) const = default;
};

int EdgeSlot(int edge)
{
    switch (edge) {
    case xl::EdgeLeft: return 0;
    case xl::EdgeTop: return 1;
    case xl::EdgeBottom: return 2;
    case xl::EdgeRight: return 3;
    }
    Fail("Invalid border index " + std::to_string(edge));
}

// A number as typed: optional sign, digits with one decimal sign, optional
// exponent. Parsed without the C locale, which the program may have changed.
std::optional<double> ParseNumber(std::string_view s, char decimalSign)
{
    std::string canonical;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') canonical += '-';
        ++i;
    }
    std::size_t digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) canonical += s[i];
    if (i < s.size() && s[i] == decimalSign) {
        canonical += '.';
        for (++i; i < s.size() && IsDigit(s[i]); ++i, ++digits) canonical += s[i];
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        canonical += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) canonical += s[i++];
        std::size_t exponentDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++exponentDigits) canonical += s[i];
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;   // Excel keeps those as text
    return value;
}

// Reads 1 to maxDigits digits at i.
std::optional<int> ReadDigits(std::string_view s, std::size_t &i, std::size_t minDigits, std::size_t maxDigits)
{
    int value = 0;
    std::size_t n = 0;
    for (; i < s.size() && n < maxDigits && IsDigit(s[i]); ++i, ++n) value = value * 10 + (s[i] - '0');
    if (n < minDigits) return std::nullopt;
    return value;
}

// h:mm or h:mm:ss, hours unbounded as Excel takes elapsed times: the day
// fraction, and whether seconds were given.
std::optional<std::pair<double, bool>> ParseTime(std::string_view s)
{
    std::size_t i = 0;
    const auto hours = ReadDigits(s, i, 1, 6);
    if (!hours || i >= s.size() || s[i] != ':') return std::nullopt;
    ++i;
    const auto minutes = ReadDigits(s, i, 1, 2);
    if (!minutes || *minutes > 59) return std::nullopt;
    std::optional<int> seconds = 0;
    const bool withSeconds = i < s.size() && s[i] == ':';
    if (withSeconds) {
        ++i;
        seconds = ReadDigits(s, i, 1, 2);
        if (!seconds || *seconds > 59) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    return std::pair{(*hours * 3600.0 + *minutes * 60.0 + *seconds) / 86400.0, withSeconds};
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// The date mask of typed dates: y, m, d runs for the date, h, n (or m after
// h) and s for a time, anything else a literal that must match.
class TDateMask {
public:
    void Assign(const std::string &mask)
    {
        Parts.clear();
        Format.clear();
        if (mask.empty()) return;
        std::string seen;
        char lastField = 0;
        for (std::size_t i = 0; i < mask.size();) {
            const char c = Lower(mask[i]);
            if (std::string_view("ymdhns").find(c) == std::string_view::npos) {
                if (Parts.empty() || Parts.back().Field) Parts.push_back({0, 0, {}});
                Parts.back().Literal += mask[i];
                Format += mask[i];
                ++i;
                continue;
            }
            std::size_t width = 0;
            while (i + width < mask.size() && Lower(mask[i + width]) == c) ++width;
            i += width;
            const char field = c == 'm' && lastField == 'h' ? 'n' : c;
            Parts.push_back({field, int(width), {}});
            Format += std::string(width, field == 'n' ? 'm' : field);
            seen += field;
            lastField = field;
        }
        if (seen.find('y') == std::string::npos || seen.find('m') == std::string::npos || seen.find('d') == std::string::npos) {
            Parts.clear();
            Format.clear();
            Fail("Invalid date mask " + mask);
        }
    }

    // The serial date of a matching text.
    std::optional<double> Match(std::string_view text) const
    {
        if (Parts.empty()) return std::nullopt;
        int fields[128] = {};
        std::size_t i = 0;
        for (const auto &part : Parts) {
            if (!part.Field) {
                if (text.substr(i, part.Literal.size()) != part.Literal) return std::nullopt;
                i += part.Literal.size();
                continue;
            }
            const std::size_t digits = part.Field == 'y' ? (part.Width >= 3 ? 4 : 2) : 2;
            const auto value = ReadDigits(text, i, part.Field == 'y' ? digits : 1, digits);
            if (!value) return std::nullopt;
            fields[int(part.Field)] = *value;
        }
        if (i != text.size()) return std::nullopt;
        int year = fields['y'];
        if (year < 100) year += year < 30 ? 2000 : 1900;   // Excel's century rule
        const int month = fields['m'], day = fields['d'];
        if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
            fields['h'] > 23 || fields['n'] > 59 || fields['s'] > 59)
            return std::nullopt;
        lxw_datetime datetime{year, month, day, fields['h'], fields['n'], double(fields['s'])};
        return lxw_datetime_to_excel_datetime(&datetime);
    }

    const std::string &NumberFormat() const { return Format; }

private:
    struct TPart {
        char Field;          // 0 for a literal
        int Width;
        std::string Literal;
    };
    std::vector<TPart> Parts;
    std::string Format;      // the mask as an Excel number format
};

// The decimal sign of a fixed-decimals format: "," in "0,00", else ".".
char DecimalSignOf(const std::string &format)
{
    const auto comma = format.rfind(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == format.size() || format.find('.') != std::string::npos)
        return '.';
    const bool digitsBefore = format.find_first_not_of("0#") >= comma;
    const bool zerosAfter = format.find_first_not_of('0', comma + 1) == std::string::npos;
    return digitsBefore && zerosAfter ? ',' : '.';
}

// How a number format shows values, worked out once per style: enough to
// tell the length of what a cell shows, which sizes its column.
struct TNumberShape {
    enum class TKind : unsigned char { General, Fixed, Time, ElapsedTime, Date } Kind = TKind::General;
    int Decimals = 0;          // Fixed
    std::size_t Length = 0;    // Date: the format itself
};

TNumberShape ShapeOf(const std::string &format)
{
    TNumberShape shape;
    std::string lower;
    for (char c : format) lower += Lower(c);
    if (lower.find('h') != std::string::npos && lower.find(':') != std::string::npos) {
        shape.Kind = lower.find("[h") != std::string::npos ? TNumberShape::TKind::ElapsedTime : TNumberShape::TKind::Time;
    } else if (lower.find('y') != std::string::npos || lower.find('d') != std::string::npos) {
        shape.Kind = TNumberShape::TKind::Date;
        shape.Length = CharCount(format);
    } else if (!format.empty() && format.find_first_not_of("0#.,") == std::string::npos) {
        shape.Kind = TNumberShape::TKind::Fixed;
        const auto point = format.find(DecimalSignOf(format));
        shape.Decimals = point == std::string::npos ? 0 : int(format.size() - point - 1);
    }
    return shape;
}

// The characters a cell of this shape shows for the value.
std::size_t DisplayLength(double value, const TNumberShape &shape)
{
    constexpr std::size_t kLongest = 63;   // a longer text does not size a column any further
    char text[512];
    switch (shape.Kind) {
    case TNumberShape::TKind::Time:
    case TNumberShape::TKind::ElapsedTime: {
        const long long seconds = std::llround(std::fabs(value) * 86400.0);
        long long hours = shape.Kind == TNumberShape::TKind::ElapsedTime ? seconds / 3600 : seconds / 3600 % 24;
        std::size_t digits = 1;
        while (hours >= 10) hours /= 10, ++digits;
        return digits + 6;   // h:mm:ss
    }
    case TNumberShape::TKind::Date: return shape.Length;
    case TNumberShape::TKind::Fixed: {
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, shape.Decimals);
        return result.ec == std::errc() ? std::min(std::size_t(result.ptr - text), kLongest) : kLongest;
    }
    case TNumberShape::TKind::General: break;
    }
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10);
    return std::min(std::size_t(result.ptr - text), kLongest);
}

// Column width of so many characters in a font: about one unit per
// character of Calibri 11, plus the cell's margins.
double WidthOfChars(std::size_t chars, const std::optional<TSheetFont> &font)
{
    double factor = 1.0;
    if (font) factor = font->Size / 11.0 * (font->Bold ? 1.1 : 1.0);
    return double(chars) * factor + 1.0;
}

// Column letters and row of a cell, "$" before an absolute part.
std::string A1Reference(int row, int column, bool rowAbsolute, bool columnAbsolute)
{
    std::string letters;
    for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return (columnAbsolute ? "$" : "") + letters + (rowAbsolute ? "$" : "") + std::to_string(row);
}

struct TArea {
    int Top, Left, Bottom, Right;
};

// A "=SUM(...)" formula of R1C1 references resolved against its cell: the
// areas it adds up and its A1 text.
struct TSumFormula {
    std::vector<TArea> Areas;
    std::string A1;
};

TSumFormula ParseSumFormula(const std::string &formula, int row, int column)
{
    const std::string_view text(formula);
    if (text.size() < 6 || !EqualsNoCase(text.substr(0, 5), "=SUM(") || text.back() != ')')
        Fail("Unsupported formula " + formula);
    const std::string_view args = text.substr(5, text.size() - 6);
    std::size_t i = 0;
    const auto bad = [&]() { Fail("Invalid formula " + formula); };
    // R, R5 or R[-5], then the same with C; returns the number, absolute or not.
    const auto part = [&](char letter, int base, int limit) {
        if (i >= args.size() || Lower(args[i]) != letter) bad();
        ++i;
        bool absolute = false;
        long value = base;
        if (i < args.size() && args[i] == '[') {
            ++i;
            const bool negative = i < args.size() && args[i] == '-';
            if (negative || (i < args.size() && args[i] == '+')) ++i;
            const auto offset = ReadDigits(args, i, 1, 7);
            if (!offset || i >= args.size() || args[i] != ']') bad();
            ++i;
            value = base + (negative ? -long(*offset) : long(*offset));
        } else if (i < args.size() && IsDigit(args[i])) {
            const auto number = ReadDigits(args, i, 1, 7);
            value = *number;
            absolute = true;
        }
        if (value < 1 || value > limit) Fail("Formula refers outside the sheet: " + formula);
        return std::pair{int(value), absolute};
    };
    TSumFormula sum;
    sum.A1 = "=SUM(";
    while (true) {
        const auto [top, topAbsolute] = part('r', row, TSpreadsheet::MaxRows);
        const auto [left, leftAbsolute] = part('c', column, TSpreadsheet::MaxColumns);
        TArea area{top, left, top, left};
        sum.A1 += A1Reference(top, left, topAbsolute, leftAbsolute);
        if (i < args.size() && args[i] == ':') {
            ++i;
            const auto [bottom, bottomAbsolute] = part('r', row, TSpreadsheet::MaxRows);
            const auto [right, rightAbsolute] = part('c', column, TSpreadsheet::MaxColumns);
            sum.A1 += ":" + A1Reference(bottom, right, bottomAbsolute, rightAbsolute);
            area = {std::min(top, bottom), std::min(left, right), std::max(top, bottom), std::max(left, right)};
        }
        sum.Areas.push_back(area);
        if (i == args.size()) break;
        if (args[i] != ',') bad();
        sum.A1 += ',';
        ++i;
    }
    sum.A1 += ')';
    if (CharCount(sum.A1) > kMaxFormulaChars) Fail("Formula too long: " + formula.substr(0, 80) + "...");
    return sum;
}

// Numbers of one column in rows already written, kept as runs of constants
// in consecutive rows and single formula results: enough to add up an item
// block or a list of subtotal rows without keeping the rows themselves.
class TColumnRuns {
public:
    void Add(int row, double value, bool formula)
    {
        if (!formula && !Runs.empty() && !Runs.back().Formula && Runs.back().Last == row - 1) {
            Runs.back().Last = row;
            Runs.back().Sum += value;
            return;
        }
        Runs.push_back({row, row, value, formula});
        if (Runs.size() > kMaxRunsPerColumn) {
            ForgottenThrough = Runs.front().Last;
            Runs.pop_front();
        }
    }

    // The sum of rows top to bottom; none when a run is cut by the range or
    // has been forgotten.
    std::optional<double> Sum(int top, int bottom) const
    {
        if (top <= ForgottenThrough) return std::nullopt;
        auto it = std::partition_point(Runs.begin(), Runs.end(), [top](const TRun &run) { return run.Last < top; });
        double sum = 0;
        for (; it != Runs.end() && it->First <= bottom; ++it) {
            if (it->First < top || it->Last > bottom) return std::nullopt;
            sum += it->Sum;
        }
        return sum;
    }

private:
    struct TRun {
        int First, Last;
        double Sum;
        bool Formula;
    };
    std::deque<TRun> Runs;
    int ForgottenThrough = 0;
};

struct TCell {
    enum class TKind : unsigned char { Empty, Number, Text, Formula };
    TKind Kind = TKind::Empty;
    double Number = 0;      // the value, of a formula too
    std::string Text;       // the text, or the formula in A1 form
    int Style = 0;          // in the style table; 0 is the default look
    bool Present = false;   // touched since its row came into the window
};

// A row of the window: its cells by column - 1, kept for the row that next
// takes its place, so their texts keep their memory.
struct TWindowRow {
    int Row = 0;            // 0: free
    std::vector<TCell> Cells;
};

// A TSheetStyle checked and cleaned, as the setters would store it.
struct TStyleChange {
    std::optional<TSheetFont> Font;
    std::array<std::optional<TSheetBorder>, 4> Borders;   // left, top, bottom, right
    std::optional<int> HorizontalAlignment, VerticalAlignment, InteriorColor;
    std::optional<std::string> NumberFormat;               // "" is General
};

// Which sides of a range a cell lies on, as bits of the border slots.
unsigned EdgesOf(int row, int column, int row1, int column1, int row2, int column2)
{
    return (column == column1 ? 1u : 0u) | (row == row1 ? 2u : 0u) | (row == row2 ? 4u : 0u) | (column == column2 ? 8u : 0u);
}

}  // namespace

struct TSpreadsheet::TImpl {
    std::string TempFolder;
    std::string TempPath;
    lxw_workbook *Book = nullptr;
    lxw_worksheet *Sheet = nullptr;
    bool Closed = false;

    std::array<TWindowRow, kWindowRows> Window;   // rows not yet written, by row % kWindowRows
    int FirstOpenRow = 1;              // rows above it are in the file
    int RowLimit = TSpreadsheet::MaxRows;
    std::vector<TArea> Merges;         // those with rows not yet written

    std::vector<TCellStyle> Styles{TCellStyle{}};
    std::map<TCellStyle, int> StyleIndex{{TCellStyle{}, 0}};
    std::vector<lxw_format *> Formats{nullptr};
    std::vector<TNumberShape> Shapes{TNumberShape{}};
    std::size_t FormatCount = 0;
    // Looks of AddStyle, and what they make of a style: a writer applies a
    // few looks to many cells, so the result is looked up, not interned.
    std::vector<TStyleChange> Changes;
    std::unordered_map<std::uint64_t, int> Changed;   // style, change, edges -> style
    std::unordered_map<std::uint64_t, int> Typed;     // style, kind of typed input -> style

    std::vector<TColumnRuns> Runs;     // by column - 1
    std::vector<double> TextWidths;    // widest written text by column - 1
    std::map<int, double> ColumnWidths;

    TDateMask DateMask;
    int Uncomputed = 0;

    // The workbook goes to a file of its own folder until Close names the
    // target: a private folder, so no one can put a link in its place, and a
    // file the library creates, so it gets the user's usual permissions.
    TImpl()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvilex-sheet-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) Fail("Cannot create a temporary folder in " + std::filesystem::temp_directory_path().string());
        TempFolder = name.data();
        TempPath = TempFolder + "/book.xlsx";
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        Book = workbook_new_opt(TempPath.c_str(), &options);
        Sheet = Book ? workbook_add_worksheet(Book, nullptr) : nullptr;
        if (!Sheet) {
            Discard();
            Fail("Cannot create a workbook");
        }
    }

    ~TImpl() { Discard(); }

    void Discard()
    {
        if (Book) lxw_workbook_free(Book);
        Book = nullptr;
        Sheet = nullptr;
        if (TempFolder.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(TempFolder, ec);
        TempFolder.clear();
    }

    TCell &Touch(int row, int column)
    {
        if (Closed) Fail("The workbook is closed");
        if (row < FirstOpenRow) Fail("Row " + std::to_string(row) + " was already written");
        if (row >= FirstOpenRow + kWindowRows) WriteRowsBefore(row - kWindowRows + 1);
        // Rows of the window differ modulo its height, so the slot is free or this row's.
        TWindowRow &slot = Window[std::size_t(row % kWindowRows)];
        slot.Row = row;
        if (slot.Cells.size() < std::size_t(column)) slot.Cells.resize(std::size_t(column));
        TCell &cell = slot.Cells[std::size_t(column - 1)];
        cell.Present = true;
        return cell;
    }

    const TWindowRow *OpenRow(int row) const
    {
        const TWindowRow &slot = Window[std::size_t(row % kWindowRows)];
        return slot.Row == row ? &slot : nullptr;
    }

    // The style a change makes of another, for a cell on the given sides.
    int ChangedStyle(int from, int change, unsigned edges)
    {
        const std::uint64_t key = std::uint64_t(from) << 36 | std::uint64_t(change) << 4 | edges;
        if (const auto found = Changed.find(key); found != Changed.end()) return found->second;
        const TStyleChange &c = Changes[std::size_t(change)];
        TCellStyle style = Styles[std::size_t(from)];
        if (c.Font) style.Font = c.Font;
        for (unsigned slot = 0; slot < 4; ++slot)
            if (c.Borders[slot] && (edges & 1u << slot)) style.Borders[slot] = c.Borders[slot];
        if (c.HorizontalAlignment) style.HorizontalAlignment = c.HorizontalAlignment;
        if (c.VerticalAlignment) style.VerticalAlignment = c.VerticalAlignment;
        if (c.InteriorColor) style.InteriorColor = c.InteriorColor;
        if (c.NumberFormat) style.NumberFormat = *c.NumberFormat;
        const int to = Intern(style);
        Changed.emplace(key, to);
        return to;
    }

    int Intern(const TCellStyle &style)
    {
        const auto [it, added] = StyleIndex.try_emplace(style, int(Styles.size()));
        if (added) {
            Styles.push_back(style);
            Formats.push_back(nullptr);
            Shapes.push_back(ShapeOf(style.NumberFormat));
        }
        return it->second;
    }

    lxw_format *FormatOf(int index)
    {
        if (index == 0 || Formats[index]) return Formats[index];
        if (++FormatCount > kMaxCellFormats) Fail("More than " + std::to_string(kMaxCellFormats) + " different cell formats");
        const TCellStyle &style = Styles[index];
        lxw_format *format = workbook_add_format(Book);
        if (style.Font) {
            format_set_font_name(format, style.Font->Name.c_str());
            format_set_font_size(format, style.Font->Size);
            if (style.Font->Bold) format_set_bold(format);
            if (style.Font->Italic) format_set_italic(format);
            if (style.Font->Underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
            if (style.Font->Color >= 0) format_set_font_color(format, RgbOf(style.Font->Color));
        }
        using TSetter = void (*)(lxw_format *, std::uint8_t);
        using TColorSetter = void (*)(lxw_format *, lxw_color_t);
        static const TSetter sides[] = {format_set_left, format_set_top, format_set_bottom, format_set_right};
        static const TColorSetter colors[] = {format_set_left_color, format_set_top_color, format_set_bottom_color, format_set_right_color};
        for (int slot = 0; slot < 4; ++slot) {
            if (!style.Borders[slot]) continue;
            sides[slot](format, BorderStyleOf(*style.Borders[slot]));
            colors[slot](format, RgbOf(style.Borders[slot]->Color));
        }
        if (style.HorizontalAlignment) format_set_align(format, HorizontalAlignOf(*style.HorizontalAlignment));
        if (style.VerticalAlignment) format_set_align(format, VerticalAlignOf(*style.VerticalAlignment));
        if (style.InteriorColor) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, RgbOf(*style.InteriorColor));
        }
        if (!style.NumberFormat.empty()) format_set_num_format(format, style.NumberFormat.c_str());
        Formats[index] = format;
        return format;
    }

    // Texts spread over several columns do not size any of them, as in Excel.
    bool InWideMerge(int row, int column) const
    {
        return std::any_of(Merges.begin(), Merges.end(), [&](const TArea &m) {
            return m.Left != m.Right && row >= m.Top && row <= m.Bottom && column >= m.Left && column <= m.Right;
        });
    }

    double WidthOf(const TCell &cell) const
    {
        const auto style = std::size_t(cell.Style);
        switch (cell.Kind) {
        case TCell::TKind::Empty: return 0;
        case TCell::TKind::Text: return WidthOfChars(CharCount(cell.Text), Styles[style].Font);
        default: return WidthOfChars(DisplayLength(cell.Number, Shapes[style]), Styles[style].Font);
        }
    }

    // Writes the rows above limit. A merge is registered after the other
    // cells of its first row and before any cell of the next row, those
    // within the row before those reaching below: the order in which the
    // library's constant-memory mode keeps every merge.
    void WriteRowsBefore(int limit)
    {
        const int end = limit - FirstOpenRow > kWindowRows ? FirstOpenRow + kWindowRows : limit;
        for (int row = FirstOpenRow; row < end; ++row) {
            TWindowRow &slot = Window[std::size_t(row % kWindowRows)];
            if (slot.Row != row) continue;
            for (std::size_t c = 0; c < slot.Cells.size(); ++c)
                if (slot.Cells[c].Present) WriteCell(row, int(c + 1), slot.Cells[c]);
            for (const bool reachingBelow : {false, true}) {
                for (const TArea &m : Merges) {
                    if (m.Top != row || (m.Bottom > row) != reachingBelow) continue;
                    Check(worksheet_merge_range(Sheet, lxw_row_t(m.Top - 1), lxw_col_t(m.Left - 1), lxw_row_t(m.Bottom - 1),
                                                lxw_col_t(m.Right - 1), "", nullptr),
                          "Cannot merge cells");
                }
            }
            for (TCell &cell : slot.Cells) {
                cell.Kind = TCell::TKind::Empty;
                cell.Number = 0;
                cell.Text.clear();
                cell.Style = 0;
                cell.Present = false;
            }
            slot.Row = 0;
        }
        FirstOpenRow = std::max(FirstOpenRow, limit);
        std::erase_if(Merges, [this](const TArea &m) { return m.Bottom < FirstOpenRow; });
    }

    void WriteCell(int row, int column, const TCell &cell)
    {
        lxw_format *format = FormatOf(cell.Style);
        const auto r = lxw_row_t(row - 1);
        const auto c = lxw_col_t(column - 1);
        switch (cell.Kind) {
        case TCell::TKind::Empty:
            if (format) Check(worksheet_write_blank(Sheet, r, c, format), "Cannot write a cell");
            return;
        case TCell::TKind::Text:
            Check(worksheet_write_string(Sheet, r, c, cell.Text.c_str(), format), "Cannot write a cell");
            break;
        case TCell::TKind::Number:
            Check(worksheet_write_number(Sheet, r, c, cell.Number, format), "Cannot write a cell");
            break;
        case TCell::TKind::Formula:
            Check(worksheet_write_formula_num(Sheet, r, c, cell.Text.c_str(), format, cell.Number), "Cannot write a formula");
            break;
        }
        const auto index = std::size_t(column - 1);
        if (cell.Kind != TCell::TKind::Text) {
            if (Runs.size() <= index) Runs.resize(index + 1);
            Runs[index].Add(row, cell.Number, cell.Kind == TCell::TKind::Formula);
        }
        if (!InWideMerge(row, column)) {
            if (TextWidths.size() <= index) TextWidths.resize(index + 1);
            TextWidths[index] = std::max(TextWidths[index], WidthOf(cell));
        }
    }

    // Sum of the numbers of a column from top to bottom: the written rows
    // from their runs, the rows of the window cell by cell.
    std::optional<double> SumColumn(int column, int top, int bottom) const
    {
        double sum = 0;
        const int writtenBottom = std::min(bottom, FirstOpenRow - 1);
        if (top <= writtenBottom && std::size_t(column - 1) < Runs.size()) {
            const auto written = Runs[std::size_t(column - 1)].Sum(top, writtenBottom);
            if (!written) return std::nullopt;
            sum += *written;
        }
        for (int row = std::max(top, FirstOpenRow); row <= bottom && row < FirstOpenRow + kWindowRows; ++row) {
            const TWindowRow *open = OpenRow(row);
            if (!open || open->Cells.size() < std::size_t(column)) continue;
            const TCell &c = open->Cells[std::size_t(column - 1)];
            if (c.Present && (c.Kind == TCell::TKind::Number || c.Kind == TCell::TKind::Formula)) sum += c.Number;
        }
        return sum;
    }

    // Typed input, as a spreadsheet stores it. A date or time typed into a
    // General cell gives the cell a matching number format.
    void AssignValue(TCell &cell, std::string_view value)
    {
        const std::string &numberFormat = Styles[std::size_t(cell.Style)].NumberFormat;
        cell.Text.clear();
        cell.Number = 0;
        cell.Kind = TCell::TKind::Empty;
        if (value.empty()) return;
        if (numberFormat == "@") {
            cell.Kind = TCell::TKind::Text;
            AssignCleanText(cell.Text, value, kMaxTextChars, true);
            return;
        }
        const std::string_view typed = Trimmed(value);
        const char decimalSign = DecimalSignOf(numberFormat);
        std::optional<double> number = ParseNumber(typed, '.');
        if (!number && decimalSign != '.') number = ParseNumber(typed, decimalSign);
        if (number) {
            cell.Kind = TCell::TKind::Number;
            cell.Number = *number;
            return;
        }
        int typedKind = 0;   // the format typed input gives a General cell
        static const char *const timeFormats[] = {"[h]:mm:ss", "h:mm:ss", "h:mm"};
        if (const auto time = ParseTime(typed)) {
            number = time->first;
            typedKind = *number >= 1.0 ? 0 : time->second ? 1 : 2;
        } else if ((number = DateMask.Match(typed))) {
            typedKind = 3;
        }
        if (number) {
            cell.Kind = TCell::TKind::Number;
            cell.Number = *number;
            if (numberFormat.empty()) {
                const std::uint64_t key = std::uint64_t(cell.Style) << 2 | unsigned(typedKind);
                if (const auto found = Typed.find(key); found != Typed.end()) {
                    cell.Style = found->second;
                } else {
                    TCellStyle style = Styles[std::size_t(cell.Style)];
                    style.NumberFormat = typedKind == 3 ? DateMask.NumberFormat() : timeFormats[typedKind];
                    cell.Style = Intern(style);
                    Typed.emplace(key, cell.Style);
                }
            }
            return;
        }
        cell.Kind = TCell::TKind::Text;
        AssignCleanText(cell.Text, value, kMaxTextChars, true);
    }

    void AssignFormula(int row, int column, const std::string &formula)
    {
        const TSumFormula sum = ParseSumFormula(formula, row, column);
        TCell &cell = Touch(row, column);   // first, so the rows it writes count as written
        double value = 0;
        bool known = true;
        for (const TArea &area : sum.Areas) {
            for (int c = area.Left; c <= area.Right && known; ++c) {
                const auto part = SumColumn(c, area.Top, area.Bottom);
                known = part.has_value();
                value += part.value_or(0);
            }
        }
        if (!known) {
            value = 0;
            ++Uncomputed;
        }
        cell.Kind = TCell::TKind::Formula;
        cell.Text = sum.A1;
        cell.Number = value;
    }

    void AddMerge(const TArea &area)
    {
        if (area.Top == area.Bottom && area.Left == area.Right) return;   // Excel merges nothing
        if (area.Bottom - area.Top >= kWindowRows)
            Fail("A merged range may span at most " + std::to_string(kWindowRows) + " rows");
        Touch(area.Top, area.Left);
        for (const TArea &m : Merges) {
            if (m.Top == area.Top && m.Left == area.Left && m.Bottom == area.Bottom && m.Right == area.Right) return;
            if (m.Top <= area.Bottom && area.Top <= m.Bottom && m.Left <= area.Right && area.Left <= m.Right)
                Fail("Merged ranges overlap at " + A1Reference(area.Top, area.Left, false, false));
        }
        Merges.push_back(area);
    }

    void Clear(const TArea &area)
    {
        if (Closed) Fail("The workbook is closed");
        if (area.Top < FirstOpenRow) Fail("Row " + std::to_string(area.Top) + " was already written");
        std::erase_if(Merges, [&](const TArea &m) {
            return m.Top >= FirstOpenRow && m.Top <= area.Bottom && area.Top <= m.Bottom && m.Left <= area.Right && area.Left <= m.Right;
        });
        for (int row = area.Top; row <= area.Bottom && row < FirstOpenRow + kWindowRows; ++row) {
            TWindowRow &slot = Window[std::size_t(row % kWindowRows)];
            if (slot.Row != row) continue;
            for (int column = area.Left; column <= area.Right && std::size_t(column) <= slot.Cells.size(); ++column)
                slot.Cells[std::size_t(column - 1)] = TCell{};
        }
    }

    void AutoFit(int left, int right)
    {
        std::map<int, double> widths;
        for (int column = left; column <= right && std::size_t(column - 1) < TextWidths.size(); ++column)
            if (TextWidths[std::size_t(column - 1)] > 0) widths[column] = TextWidths[std::size_t(column - 1)];
        for (int row = FirstOpenRow; row < FirstOpenRow + kWindowRows; ++row) {
            const TWindowRow *open = OpenRow(row);
            if (!open) continue;
            for (int column = left; column <= right && std::size_t(column) <= open->Cells.size(); ++column) {
                const TCell &cell = open->Cells[std::size_t(column - 1)];
                if (!cell.Present || InWideMerge(row, column)) continue;
                const double width = WidthOf(cell);
                if (width > 0) widths[column] = std::max(widths[column], width);
            }
        }
        for (const auto &[column, width] : widths) ColumnWidths[column] = width;
    }

    void Close(const std::string &fileName)
    {
        if (Closed) Fail("The workbook is closed");
        WriteRowsBefore(INT_MAX);
        for (const auto &[column, width] : ColumnWidths)
            Check(worksheet_set_column(Sheet, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr), "Cannot size a column");
        Closed = true;
        const lxw_error error = workbook_close(Book);
        Book = nullptr;
        Sheet = nullptr;
        if (error != LXW_NO_ERROR) {
            Discard();
            Fail(std::string("Cannot write the workbook: ") + lxw_strerror(error));
        }
        std::error_code ec;
        std::filesystem::rename(TempPath, fileName, ec);
        if (ec) {
            // Another file system: copy, then drop the temporary file.
            ec.clear();
            std::filesystem::copy_file(TempPath, fileName, std::filesystem::copy_options::overwrite_existing, ec);
            if (ec) {
                Discard();
                Fail("Cannot write " + fileName + ": " + ec.message());
            }
        }
        Discard();
    }
};

TSheetRange::TSheetRange(TSpreadsheet &sheet, int row1, int column1, int row2, int column2)
    : Row1(std::min(row1, row2)), Column1(std::min(column1, column2)), Row2(std::max(row1, row2)),
      Column2(std::max(column1, column2)), Sheet(&sheet)
{
    if (Row2 > sheet.RowLimit())
        throw TSpreadsheetRowLimitError(std::string(kUnit) + "Row " + std::to_string(Row2) + " is below the last row of the sheet (" +
                                        std::to_string(sheet.RowLimit()) + ")");
    if (Row1 < 1 || Column1 < 1 || Column2 > TSpreadsheet::MaxColumns)
        Fail("Range outside the sheet: rows " + std::to_string(row1) + " to " + std::to_string(row2) + ", columns " +
             std::to_string(column1) + " to " + std::to_string(column2));
}

namespace {

// Every cell of a range, row by row, so a tall range streams through the window.
template <class F>
void ForEachCell(const TSheetRange &range, F visit)
{
    if ((long long)(range.Row2 - range.Row1 + 1) * (range.Column2 - range.Column1 + 1) > kMaxRangeCells)
        Fail("Range too large for this operation");
    for (int row = range.Row1; row <= range.Row2; ++row)
        for (int column = range.Column1; column <= range.Column2; ++column) visit(row, column);
}

}  // namespace

// Changes the style of every cell of the range; change(style, row, column).
template <class F>
void TSheetRange::Restyle(F change) const
{
    auto &impl = *Sheet->Impl;
    ForEachCell(*this, [&](int row, int column) {
        TCell &cell = impl.Touch(row, column);
        TCellStyle style = impl.Styles[std::size_t(cell.Style)];
        change(style, row, column);
        cell.Style = impl.Intern(style);
    });
}

void TSheetRange::SetValue(std::string_view text) const
{
    auto &impl = *Sheet->Impl;
    ForEachCell(*this, [&](int row, int column) { impl.AssignValue(impl.Touch(row, column), text); });
}

void TSheetRange::SetFormulaR1C1(const std::string &formula) const
{
    auto &impl = *Sheet->Impl;
    ForEachCell(*this, [&](int row, int column) { impl.AssignFormula(row, column, formula); });
}

void TSheetRange::Merge() const
{
    Sheet->Impl->AddMerge({Row1, Column1, Row2, Column2});
}

void TSheetRange::SetFont(const TSheetFont &font) const
{
    if (font.Name.empty() || !(font.Size >= 1 && font.Size <= 409)) Fail("Invalid font " + font.Name);
    if (font.Color != -1) RgbOf(font.Color);
    TSheetFont clean = font;
    clean.Name = CleanText(font.Name, 31, false);
    Restyle([&](TCellStyle &style, int, int) { style.Font = clean; });
}

void TSheetRange::SetBorder(int edge, const TSheetBorder &border) const
{
    const int slot = EdgeSlot(edge);
    BorderStyleOf(border);
    RgbOf(border.Color);
    Restyle([&](TCellStyle &style, int row, int column) {
        const bool onEdge = (edge == xl::EdgeLeft && column == Column1) || (edge == xl::EdgeRight && column == Column2) ||
                            (edge == xl::EdgeTop && row == Row1) || (edge == xl::EdgeBottom && row == Row2);
        if (onEdge) style.Borders[std::size_t(slot)] = border;
    });
}

void TSheetRange::SetHorizontalAlignment(int alignment) const
{
    HorizontalAlignOf(alignment);
    Restyle([&](TCellStyle &style, int, int) { style.HorizontalAlignment = alignment; });
}

void TSheetRange::SetVerticalAlignment(int alignment) const
{
    VerticalAlignOf(alignment);
    Restyle([&](TCellStyle &style, int, int) { style.VerticalAlignment = alignment; });
}

void TSheetRange::SetInteriorColor(int color) const
{
    RgbOf(color);
    Restyle([&](TCellStyle &style, int, int) { style.InteriorColor = color; });
}

void TSheetRange::SetNumberFormat(const std::string &format) const
{
    const std::string clean = EqualsNoCase(format, "General") ? std::string() : CleanText(format, 255, false);
    Restyle([&](TCellStyle &style, int, int) { style.NumberFormat = clean; });
}

void TSheetRange::SetStyle(int style) const
{
    auto &impl = *Sheet->Impl;
    if (style < 0 || std::size_t(style) >= impl.Changes.size()) Fail("Unknown style " + std::to_string(style));
    ForEachCell(*this, [&](int row, int column) {
        TCell &cell = impl.Touch(row, column);
        cell.Style = impl.ChangedStyle(cell.Style, style, EdgesOf(row, column, Row1, Column1, Row2, Column2));
    });
}

void TSheetRange::Clear() const
{
    Sheet->Impl->Clear({Row1, Column1, Row2, Column2});
}

void TSheetRange::EntireColumnAutoFit() const
{
    Sheet->Impl->AutoFit(Column1, Column2);
}

TSpreadsheet::TSpreadsheet(int rowLimit) : Impl(std::make_unique<TImpl>())
{
    if (rowLimit < 1 || rowLimit > MaxRows) Fail("Invalid row limit " + std::to_string(rowLimit));
    Impl->RowLimit = rowLimit;
}

int TSpreadsheet::RowLimit() const
{
    return Impl->RowLimit;
}

TSpreadsheet::~TSpreadsheet() = default;

void TSpreadsheet::SetDateMask(const std::string &mask)
{
    Impl->Typed.clear();   // the dates typed from now on take this mask's format
    Impl->DateMask.Assign(mask);
}

int TSpreadsheet::AddStyle(const TSheetStyle &style)
{
    // The checks and cleaning of the setters, once.
    TStyleChange change;
    if (style.Font) {
        const TSheetFont &font = *style.Font;
        if (font.Name.empty() || !(font.Size >= 1 && font.Size <= 409)) Fail("Invalid font " + font.Name);
        if (font.Color != -1) RgbOf(font.Color);
        change.Font = font;
        change.Font->Name = CleanText(font.Name, 31, false);
    }
    const std::optional<TSheetBorder> *borders[] = {&style.Left, &style.Top, &style.Bottom, &style.Right};
    for (std::size_t slot = 0; slot < 4; ++slot) {
        if (!*borders[slot]) continue;
        BorderStyleOf(**borders[slot]);
        RgbOf((*borders[slot])->Color);
        change.Borders[slot] = *borders[slot];
    }
    if (style.HorizontalAlignment) HorizontalAlignOf(*style.HorizontalAlignment);
    if (style.VerticalAlignment) VerticalAlignOf(*style.VerticalAlignment);
    if (style.InteriorColor) RgbOf(*style.InteriorColor);
    change.HorizontalAlignment = style.HorizontalAlignment;
    change.VerticalAlignment = style.VerticalAlignment;
    change.InteriorColor = style.InteriorColor;
    if (style.NumberFormat)
        change.NumberFormat = EqualsNoCase(*style.NumberFormat, "General") ? std::string() : CleanText(*style.NumberFormat, 255, false);
    Impl->Changes.push_back(std::move(change));
    return int(Impl->Changes.size() - 1);
}

TSheetRange TSpreadsheet::Cells(int row, int column)
{
    return TSheetRange(*this, row, column, row, column);
}

TSheetRange TSpreadsheet::Range(int row1, int column1, int row2, int column2)
{
    return TSheetRange(*this, row1, column1, row2, column2);
}

TSheetRange TSpreadsheet::Cells()
{
    return TSheetRange(*this, 1, 1, RowLimit(), MaxColumns);
}

int TSpreadsheet::UncomputedFormulas() const
{
    return Impl->Uncomputed;
}

void TSpreadsheet::Close(const std::string &fileName)
{
    Impl->Close(fileName);
}

}  // namespace platform
