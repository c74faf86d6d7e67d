#pragma once
// In-process spreadsheet with the automation members the Excel writer drives:
// a new workbook of one sheet, cell values and R1C1 formulas, merges, fonts,
// borders, alignment, fill, number formats, column auto-fit and saving on
// Close. Written over libxlsxwriter in constant-memory mode: rows wait in a
// small window and are written in order, so memory does not grow with the
// rows. Colours and constants are the automation ones (Windows colour values,
// Excel's enumerations).
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Every failure of the spreadsheet; the message names the unit first.
class TSpreadsheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A cell below the last row of the sheet (RowLimit()). Rows up to it stay
// writable, so the caller can still end the sheet with a message line.
class TSpreadsheetRowLimitError : public TSpreadsheetError {
public:
    using TSpreadsheetError::TSpreadsheetError;
};

// Excel's constants for the members below.
namespace xl {
constexpr int EdgeLeft = 7, EdgeTop = 8, EdgeBottom = 9, EdgeRight = 10;   // Borders index
constexpr int Hairline = 1, Thin = 2, Medium = -4138, Thick = 4;           // Border weight
constexpr int Continuous = 1, Dash = -4115, Dot = -4118, DashDot = 4, DashDotDot = 5,
              SlantDashDot = 13, Double = -4119, LineStyleNone = -4142;    // Border line style
constexpr int General = 1, Left = -4131, Center = -4108, Right = -4152, Fill = 5,
              Justify = -4130, CenterAcrossSelection = 7, Distributed = -4117;   // horizontal
constexpr int Top = -4160, Bottom = -4107;                                 // vertical (and Center,
                                                                           // Justify, Distributed)
}  // namespace xl

// A cell's font, set as a whole. Color is a Windows colour value (0x00BBGGRR);
// -1 keeps the automatic colour.
struct TSheetFont {
    std::string Name = "Calibri";
    double Size = 11;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    int Color = -1;
    auto operator<=>(const TSheetFont &) const = default;
};

// One edge of a cell. A border given only a colour is a thin continuous line,
// as in Excel.
struct TSheetBorder {
    int Color = 0;                  // Windows colour value
    int Weight = xl::Thin;
    int LineStyle = xl::Continuous;
    auto operator<=>(const TSheetBorder &) const = default;
};

// Several looks set at once, as the setters of one format cell would set
// them: the members given replace the cell's own, the others stay.
struct TSheetStyle {
    std::optional<TSheetFont> Font;
    std::optional<TSheetBorder> Left, Top, Bottom, Right;
    std::optional<int> HorizontalAlignment, VerticalAlignment;
    std::optional<int> InteriorColor;             // a Windows colour value
    std::optional<std::string> NumberFormat;
};

class TSpreadsheet;

// Cells from one corner to the other (1-based, corners in any order), as
// Range(Cells(a), Cells(b)) of automation. A setter applies to every cell of
// the range; its rows must not have been written yet.
class TSheetRange {
public:
    // Typed input: a number becomes a numeric cell, h:mm[:ss] a time, a text
    // matching the workbook's date mask a date; a cell of number format "@"
    // and anything else keeps the text. "," is the decimal sign when the
    // cell's number format puts it there ("0,00").
    void SetValue(std::string_view text) const;
    // "=SUM(...)" of R1C1 references; stored in A1 form with the sum of the
    // referenced cells written so far as its value.
    void SetFormulaR1C1(const std::string &formula) const;
    // At most eight rows high; a range overlapping another merge is refused.
    void Merge() const;
    void SetFont(const TSheetFont &font) const;
    // Borders(edge) of the range: the cells along that side of it.
    void SetBorder(int edge, const TSheetBorder &border) const;
    void SetHorizontalAlignment(int alignment) const;
    void SetVerticalAlignment(int alignment) const;
    void SetInteriorColor(int color) const;   // Interior.Color, a Windows colour value
    void SetNumberFormat(const std::string &format) const;
    // A look made by TSpreadsheet::AddStyle; its borders go on the sides of
    // the range, as SetBorder puts them.
    void SetStyle(int style) const;
    // Clear: the cells lose their values and looks, and merges touching the
    // range go unless their first row is written. Its rows must not be.
    void Clear() const;
    // EntireColumn.AutoFit: each column of the range as wide as the longest
    // text written in it so far.
    void EntireColumnAutoFit() const;

    int Row1, Column1, Row2, Column2;   // top-left and bottom-right

private:
    friend class TSpreadsheet;
    TSheetRange(TSpreadsheet &sheet, int row1, int column1, int row2, int column2);
    template <class F> void Restyle(F change) const;
    TSpreadsheet *Sheet;
};

// The application, its one new workbook and that workbook's only sheet.
// Rows are written in order: touching a row writes every row more than seven
// above it, and a written row can no longer change (TSpreadsheetError).
class TSpreadsheet {
public:
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // A sheet holds MaxRows rows; tests take fewer, to reach the end quickly.
    explicit TSpreadsheet(int rowLimit = MaxRows);
    int RowLimit() const;
    ~TSpreadsheet();
    TSpreadsheet(const TSpreadsheet &) = delete;
    TSpreadsheet &operator=(const TSpreadsheet &) = delete;

    // What the writer asks of the application: the version and the caption of
    // the first menu, which tells the language of the user interface.
    static std::string Version() { return "16.0"; }
    static std::string FirstMenuCaption() { return "&File"; }

    // Texts assigned as values that match this mask ("yyyy/mm/dd", also with
    // "hh:nn:ss" or "hh:mm:ss") are stored as dates; empty: none are.
    void SetDateMask(const std::string &mask);

    // Checks a look once, for SetStyle on many cells: a writer gives each
    // cell one call instead of one per setter.
    int AddStyle(const TSheetStyle &style);

    // Raise TSpreadsheetRowLimitError below row RowLimit().
    TSheetRange Cells(int row, int column);
    TSheetRange Range(int row1, int column1, int row2, int column2);
    TSheetRange Cells();   // the whole sheet (for EntireColumnAutoFit)

    // Formulas whose value could not be worked out (a range starting inside
    // a run of numbers that has left the window); they were written with 0
    // and take their value when a spreadsheet program recalculates.
    int UncomputedFormulas() const;

    // Writes the workbook to exactly this file name and ends the workbook.
    void Close(const std::string &fileName);

private:
    friend class TSheetRange;
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};

}  // namespace platform
