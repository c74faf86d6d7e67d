#include "platform/SpreadsheetUnit.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace platform;
using testsupport::ReadBack;
using testsupport::TReadBack;
using testsupport::TTempFolder;

namespace {

std::size_t FileCount(const std::string &folder)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// The workbook's temporary file goes to TMPDIR; pointed at a folder of the
// test's own for the length of one test, to see that nothing is left there.
class TScopedTmpDir {
public:
    explicit TScopedTmpDir(const std::string &folder)
    {
        if (const char *old = std::getenv("TMPDIR")) Old = old, HadOld = true;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TScopedTmpDir()
    {
        if (HadOld) ::setenv("TMPDIR", Old.c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

private:
    std::string Old;
    bool HadOld = false;
};

struct TypedCase {
    const char *text;
    const char *numberFormat;   // set before the value, as the writer does; "" none
    const char *value;          // as openpyxl reads it back
    const char *format;
};
const TypedCase kTyped[] = {
    {"12", "", "num:12.0", "General"},
    {"-3.25", "", "num:-3.25", "General"},
    {" 1e3 ", "", "num:1000.0", "General"},
    {"0036201234567", "", "num:36201234567.0", "General"},   // what typing does to a dialled number
    {"0036201234567", "@", "str:0036201234567", "@"},        // ...and what a text column keeps
    {"12", "@", "str:12", "@"},
    {"12,50", "0,00", "num:12.5", "0,00"},                   // "," is the decimal sign of this format
    {"12.50", "0,00", "num:12.5", "0,00"},                   // item lines come with "." already
    {"12,50", "", "str:12,50", "General"},
    {"12,50", "0", "str:12,50", "0"},
    {"1:02:05", "[h]:mm:ss", "timedelta:3725.0", "[h]:mm:ss"},
    {"25:00:00", "[h]:mm:ss", "timedelta:90000.0", "[h]:mm:ss"},
    {"1:02:05", "", "time:01:02:05", "h:mm:ss"},
    {"25:00:00", "", "timedelta:90000.0", "[h]:mm:ss"},
    {"1:75:00", "", "str:1:75:00", "General"},
    {"-0:01:01", "[h]:mm:ss", "str:-0:01:01", "[h]:mm:ss"},
    {"2024/03/15", "", "datetime:2024-03-15T00:00:00", "yyyy/mm/dd"},
    {"2024/02/29", "yyyy/mm/dd", "datetime:2024-02-29T00:00:00", "yyyy/mm/dd"},
    {"2023/02/29", "", "str:2023/02/29", "General"},         // no such day
    {"15.03.2024", "", "str:15.03.2024", "General"},         // not the mask
    {"Összesen", "", "str:Összesen", "General"},
    {"12 perc", "", "str:12 perc", "General"},
};

}  // namespace

TEST(Spreadsheet, TypedInputAndSavingUnderTheGivenName)
{
    EXPECT_EQ(TSpreadsheet::Version(), "16.0");            // newer than "11": .XLSX
    EXPECT_EQ(TSpreadsheet::FirstMenuCaption(), "&File");  // not "Fá&jl": English
    TTempFolder folder, temporary;
    const TScopedTmpDir tmpdir(temporary.Path());
    const std::string path = folder.File("typed.result");
    testsupport::WriteFile(path, "an older file of that name");
    {
        TSpreadsheet book;
        book.SetDateMask("yyyy/mm/dd");
        int row = 1;
        for (const auto &c : kTyped) {
            if (*c.numberFormat) book.Cells(row, 1).SetNumberFormat(c.numberFormat);
            book.Cells(row, 1).SetValue(c.text);
            ++row;
        }
        book.Cells(row, 1).SetValue("cleared below");
        book.Cells(row, 1).SetValue("");
        book.Close(path);
        EXPECT_THROW(book.Cells(1, 1).SetValue("late"), TSpreadsheetError);
    }
    EXPECT_EQ(FileCount(temporary.Path()), 0u);
    EXPECT_EQ(FileCount(folder.Path()), 1u);
    const TReadBack back = ReadBack(folder, path);
    int row = 1;
    for (const auto &c : kTyped) {
        const std::string cell = "A" + std::to_string(row++);
        EXPECT_EQ(back[cell + " value"], c.value) << c.text << " with " << c.numberFormat;
        EXPECT_EQ(back[cell + " format"], c.format) << c.text << " with " << c.numberFormat;
    }
    EXPECT_EQ(back["A" + std::to_string(row) + " value"], "<absent>");
}

TEST(Spreadsheet, MergedHeadersInConstantMemory)
{
    TTempFolder folder;
    const std::string path = folder.File("merged.xlsx");
    TSpreadsheet book;
    // A header of two rows at the top and again after rows that are long
    // written: plain columns merged down, a group title merged across its
    // three sub-cells. Formatting first, then the text, as the writer does.
    for (const int top : {1, 40}) {
        book.Range(top + 1, 1, top, 1).Merge();
        book.Range(top + 1, 1, top + 1, 1).SetBorder(xl::EdgeBottom, {0x000000, xl::Thin, xl::Continuous});
        book.Cells(top, 1).SetValue("Date");
        book.Range(top, 4, top, 2).Merge();
        book.Cells(top, 2).SetValue("Calls");
        book.Range(top + 1, 5, top, 5).Merge();
        book.Cells(top, 5).SetValue("Cost");
        EXPECT_THROW(book.Range(top, 1, top, 2).Merge(), TSpreadsheetError);   // across a merged title
        book.Cells(top + 1, 2).SetValue("Count");
        book.Cells(top + 1, 3).SetValue("Duration");
        book.Cells(top + 1, 4).SetValue("Price");
        for (int row = top + 2; row < top + 38; ++row) {
            book.Cells(row, 1).SetValue("row " + std::to_string(row));
            book.Cells(row, 2).SetValue(std::to_string(row * 10));
        }
    }
    try {
        book.Cells(1, 1).SetValue("late");
        ADD_FAILURE() << "a written row was accepted";
    } catch (const TSpreadsheetError &e) {
        EXPECT_EQ(std::string(e.what()), "SpreadsheetUnit: Row 1 was already written");
    }
    book.Close(path);

    const TReadBack back = ReadBack(folder, path);
    std::vector<std::string> merges = back.Merges;
    std::sort(merges.begin(), merges.end());
    EXPECT_EQ(merges, (std::vector<std::string>{"A1:A2", "A40:A41", "B1:D1", "B40:D40", "E1:E2", "E40:E41"}));
    for (const char *header : {"1", "40"}) {
        const std::string top = header, below = std::to_string(std::stoi(top) + 1);
        EXPECT_EQ(back["A" + top + " value"], "str:Date");
        EXPECT_EQ(back["B" + top + " value"], "str:Calls");
        EXPECT_EQ(back["E" + top + " value"], "str:Cost");
        EXPECT_EQ(back["B" + below + " value"], "str:Count");
        EXPECT_EQ(back["C" + below + " value"], "str:Duration");
        EXPECT_EQ(back["D" + below + " value"], "str:Price");
        EXPECT_EQ(back["A" + below + " bottom"], "thin FF000000");
    }
    EXPECT_EQ(back["A38 value"], "str:row 38");
    EXPECT_EQ(back["B38 value"], "num:380.0");
    EXPECT_EQ(back["A39 value"], "<absent>");
    EXPECT_EQ(back["B77 value"], "num:770.0");
    EXPECT_EQ(back["sheet maxrow"], "77");
}

TEST(Spreadsheet, LiveSumsCarryTheirValues)
{
    TTempFolder folder;
    const std::string path = folder.File("sums.xlsx");
    TSpreadsheet book;
    // Five item rows from row 12 and their subtotal in row 17.
    book.Cells(11, 2).SetValue("Amount");
    const char *const amounts[] = {"10", "20.5", "30", "40", "50.25"};
    for (int i = 0; i < 5; ++i) book.Cells(12 + i, 2).SetValue(amounts[i]);
    book.Cells(17, 2).SetFormulaR1C1("=SUM(R[-5]C:R[-1]C)");
    book.Cells(17, 3).SetFormulaR1C1("=SUM(R[-6]C[-1]:R[-1]C[-1])");   // the title text adds nothing
    // A block that has left the row window long before its subtotal: rows
    // 20 to 2019 hold their own numbers, 20 + ... + 2019 = 2039 * 1000.
    book.Cells(19, 2).SetValue("Amount");
    for (int row = 20; row <= 2019; ++row) book.Cells(row, 2).SetValue(std::to_string(row));
    book.Cells(2020, 2).SetFormulaR1C1("=SUM(R[-2000]C:R[-1]C)");
    // The total over both subtotal rows, and the first block by absolute references.
    book.Cells(2021, 2).SetFormulaR1C1("=SUM(R[-2004]C,R[-1]C)");
    book.Cells(2021, 3).SetFormulaR1C1("=SUM(R12C2:R16C2)");
    EXPECT_EQ(book.UncomputedFormulas(), 0);
    // A range that starts inside a written run cannot be summed without its
    // rows: written with 0 and counted, for a program that recalculates.
    book.Cells(2022, 2).SetFormulaR1C1("=SUM(R[-1000]C:R[-3]C)");
    EXPECT_EQ(book.UncomputedFormulas(), 1);
    EXPECT_THROW(book.Cells(2023, 2).SetFormulaR1C1("=SUM(R[-3000]C)"), TSpreadsheetError);   // above row 1
    EXPECT_THROW(book.Cells(2023, 2).SetFormulaR1C1("=AVERAGE(R[-3]C)"), TSpreadsheetError);
    book.Close(path);

    const TReadBack back = ReadBack(folder, path);
    struct SumCase { const char *cell; const char *formula; const char *value; };
    const SumCase sums[] = {
        {"B17", "=SUM(B12:B16)", "num:150.75"},
        {"C17", "=SUM(B11:B16)", "num:150.75"},
        {"B2020", "=SUM(B20:B2019)", "num:2039000.0"},
        {"B2021", "=SUM(B17,B2020)", "num:2039150.75"},
        {"C2021", "=SUM($B$12:$B$16)", "num:150.75"},
        {"B2022", "=SUM(B1022:B2019)", "num:0.0"},
    };
    for (const auto &c : sums) {
        EXPECT_EQ(back[std::string(c.cell) + " value"], std::string("str:") + c.formula) << c.cell;
        EXPECT_EQ(back[std::string(c.cell) + " cached"], c.value) << c.cell;
    }
}

struct StyleCase {
    void (*apply)(const TSheetRange &cell);
    const char *fact;       // what openpyxl reads of the cell
    const char *expected;
};
// Colours are Windows values (0x00BBGGRR); the file holds ARGB.
const StyleCase kStyles[] = {
    {[](const TSheetRange &c) { c.SetFont({"Arial", 14, true, true, true, 0x0000FF}); }, "font", "Arial 14.0 True True single FFFF0000"},
    {[](const TSheetRange &c) { c.SetFont({"Times New Roman", 9, false, false, false, 0}); }, "font", "Times New Roman 9.0 False False None FF000000"},
    {[](const TSheetRange &c) { c.SetInteriorColor(0xFF8000); }, "fill", "solid FF0080FF"},
    // The border width codes of a format: 0 thin, 1 medium, 2 thick, 3 a double line.
    {[](const TSheetRange &c) { c.SetBorder(xl::EdgeLeft, {0x123456, xl::Thin, xl::Continuous}); }, "left", "thin FF563412"},
    {[](const TSheetRange &c) { c.SetBorder(xl::EdgeRight, {0x123456, xl::Medium, xl::Continuous}); }, "right", "medium FF563412"},
    {[](const TSheetRange &c) { c.SetBorder(xl::EdgeTop, {0x00FF00, xl::Thick, xl::Continuous}); }, "top", "thick FF00FF00"},
    {[](const TSheetRange &c) { c.SetBorder(xl::EdgeBottom, {0xFF0000, xl::Thick, xl::Double}); }, "bottom", "double FF0000FF"},
    {[](const TSheetRange &c) { c.SetHorizontalAlignment(xl::Left); c.SetVerticalAlignment(xl::Top); }, "align", "left top"},
    {[](const TSheetRange &c) { c.SetHorizontalAlignment(xl::Center); c.SetVerticalAlignment(xl::Center); }, "align", "center center"},
    // Bottom is the default and not written.
    {[](const TSheetRange &c) { c.SetHorizontalAlignment(xl::Right); c.SetVerticalAlignment(xl::Bottom); }, "align", "right None"},
    {[](const TSheetRange &c) { c.SetNumberFormat("0"); }, "format", "0"},
};

TEST(Spreadsheet, CellStylesAndSharedFormats)
{
    TTempFolder folder;
    const std::string path = folder.File("styles.xlsx");
    TSpreadsheet book;
    int row = 1;
    for (const auto &c : kStyles) {
        c.apply(book.Cells(row, 1));
        book.Cells(row++, 1).SetValue("7");
    }
    // Many cells of one look, reached through an intermediate look each,
    // make one more format of the file, not one per cell or per step.
    const int shared = row;
    for (int i = 0; i < 200; ++i, ++row) {
        book.Cells(row, 1).SetFont({"Arial", 10, false, false, false, -1});
        book.Cells(row, 1).SetBorder(xl::EdgeBottom, {0, xl::Thin, xl::Continuous});
        book.Cells(row, 1).SetValue("x");
    }
    // Borders(edge) of a range are the cells along that side only.
    const int framed = row;
    book.Range(row, 1, row + 1, 2).SetBorder(xl::EdgeRight, {0, xl::Medium, xl::Continuous});
    EXPECT_THROW(book.Cells(row, 1).SetInteriorColor(-16777201), TSpreadsheetError);   // a system colour
    EXPECT_THROW(book.Cells(row, 1).SetBorder(5, {}), TSpreadsheetError);
    // A whole look in one call: on single cells it comes to the shared look
    // above; on a range its borders go along the range's sides only.
    TSheetStyle look;
    look.Font = TSheetFont{"Arial", 10, false, false, false, -1};
    look.Bottom = TSheetBorder{0, xl::Thin, xl::Continuous};
    const int oneCall = book.AddStyle(look);
    row += 2;
    const int combined = row;
    for (int i = 0; i < 50; ++i, ++row) {
        book.Cells(row, 1).SetStyle(oneCall);
        book.Cells(row, 1).SetValue("y");
    }
    look.Right = TSheetBorder{0, xl::Medium, xl::Continuous};
    const int framedLook = book.AddStyle(look), framedRange = row;
    book.Range(row, 1, row + 1, 2).SetStyle(framedLook);
    book.Range(row, 1, row + 1, 2).SetValue("z");
    look.InteriorColor = -16777201;
    EXPECT_THROW(book.AddStyle(look), TSpreadsheetError);
    EXPECT_THROW(book.Cells(row, 1).SetStyle(framedLook + 1), TSpreadsheetError);
    book.Close(path);

    const TReadBack back = ReadBack(folder, path);
    row = 1;
    for (const auto &c : kStyles) {
        EXPECT_EQ(back["A" + std::to_string(row) + " " + c.fact], c.expected) << "row " << row;
        EXPECT_EQ(back["A" + std::to_string(row++) + " value"], "num:7.0");
    }
    // The default, one per case row, the shared look, the range's right edge,
    // three corners of the framed range (the fourth is the shared look).
    EXPECT_EQ(back["sheet cellxfs"], std::to_string(1 + std::size(kStyles) + 1 + 1 + 3));
    for (const int r : {shared, shared + 199, combined, combined + 49, framedRange + 1}) {   // the automatic colour is the theme's text colour
        EXPECT_EQ(back["A" + std::to_string(r) + " font"], "Arial 10.0 False False None theme:1");
        EXPECT_EQ(back["A" + std::to_string(r) + " bottom"], "thin FF000000");
    }
    EXPECT_EQ(back["A" + std::to_string(framed) + " right"], "<absent>");
    EXPECT_EQ(back["B" + std::to_string(framed) + " right"], "medium FF000000");
    EXPECT_EQ(back["B" + std::to_string(framed + 1) + " right"], "medium FF000000");
    const std::string top = std::to_string(framedRange), bottom = std::to_string(framedRange + 1);
    const std::pair<std::string, const char *> kFramed[] = {
        {"A" + top + " right", "None none"},      {"A" + top + " bottom", "None none"},
        {"B" + top + " right", "medium FF000000"}, {"B" + top + " bottom", "None none"},
        {"A" + bottom + " right", "None none"},   {"B" + bottom + " right", "medium FF000000"},
        {"B" + bottom + " bottom", "thin FF000000"}, {"B" + top + " font", "Arial 10.0 False False None theme:1"},
    };
    for (const auto &[fact, expected] : kFramed) EXPECT_EQ(back[fact], expected) << fact;
}

TEST(Spreadsheet, AutoFitFollowsTheWrittenTexts)
{
    TTempFolder folder;
    const std::string path = folder.File("autofit.xlsx");
    TSpreadsheet book;
    const std::string forty(40, 'w');
    book.Cells(1, 1).SetValue("ab");
    book.Cells(1, 2).SetValue(forty);   // long written when the columns are fitted
    book.Cells(1, 3).SetFont({"Calibri", 16, true, false, false, -1});
    book.Cells(1, 3).SetValue(forty);
    book.Range(1, 4, 1, 5).Merge();     // a title across two columns sizes neither
    book.Cells(1, 4).SetValue(forty);
    book.Cells(2, 4).SetValue("1");
    book.Cells(1, 6).SetValue("Árvíztűrő tükörfúrógép");   // 22 characters, 30 bytes
    book.Cells(1, 7).SetValue(std::string(26, 'w'));
    for (int row = 3; row <= 30; ++row) book.Cells(row, 1).SetValue("abc");
    book.Cells(30, 1).SetValue("abcdefgh");                // still in the row window
    book.Cells().EntireColumnAutoFit();
    book.Close(path);

    const TReadBack back = ReadBack(folder, path);
    EXPECT_GE(back.Width("A"), 8.0);
    EXPECT_LT(back.Width("A"), back.Width("B"));
    EXPECT_GE(back.Width("B"), 40.0);
    EXPECT_LT(back.Width("B"), back.Width("C"));
    EXPECT_LT(back.Width("D"), 5.0);
    EXPECT_EQ(back["width E"], "<absent>");
    EXPECT_LT(back.Width("F"), back.Width("G"));
    EXPECT_GE(back.Width("F"), 22.0);
}

TEST(Spreadsheet, RowsBeyondTheSheetAreRefused)
{
    EXPECT_EQ(TSpreadsheet::MaxRows, 1048576);
    TTempFolder folder, temporary;
    const TScopedTmpDir tmpdir(temporary.Path());
    const std::string path = folder.File("limit.xlsx");
    {
        TSpreadsheet book;
        book.Cells(1, 1).SetValue("first");
        try {
            book.Cells(TSpreadsheet::MaxRows + 1, 1).SetValue("one row too many");
            ADD_FAILURE() << "the row below the sheet was accepted";
        } catch (const TSpreadsheetRowLimitError &e) {
            EXPECT_EQ(std::string(e.what()).rfind("SpreadsheetUnit: ", 0), 0u) << e.what();
        }
        // The last row stays writable for the line that tells why the list ends.
        book.Cells(TSpreadsheet::MaxRows, 1).SetValue("The list does not fit on one sheet.");
        book.Close(path);
    }
    {
        TSpreadsheet abandoned;   // never closed: no file, nothing left behind
        abandoned.Cells(1, 1).SetValue("x");
    }
    EXPECT_EQ(FileCount(temporary.Path()), 0u);
    const TReadBack back = ReadBack(folder, path);
    EXPECT_EQ(back["sheet maxrow"], "1048576");
    EXPECT_EQ(back["A1 value"], "str:first");
    EXPECT_EQ(back["A1048576 value"], "str:The list does not fit on one sheet.");
}
