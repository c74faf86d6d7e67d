/*
 * Turns an open list, laid out in bands by its format, into one spreadsheet. A TBandWalk drives a
 * TSheetSink, which keeps a row and column cursor, styles each cell from its format cell's
 * attributes (read once into a TCellLook), and writes either a value or an R1C1 sum formula.
 * ItemsBegin and SubtotalBegin record, per level, which rows a later subtotal or total line adds
 * up, and SubtotalEnd clears the level below, so the calls must come in walk order. WriteExcelFile
 * runs the walk piece by piece and checks the stop flag between pieces. When the sheet runs out of
 * rows, it overwrites the last row with a notice, saves the workbook and raises TKeptOutputError.
 */
#include "output/ExcelUnit.h"

#include "dictionary/LanguageUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "formats/FormatGeometryUnit.h"
#include "output/BandWalkUnit.h"
#include "platform/FileUnit.h"
#include "platform/SpreadsheetUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace output {

namespace {

using platform::TSpreadsheet;
namespace xl = platform::xl;

// Plain columns of subtotal and total lines that become live sums.
bool IsSummedColumn(std::string_view name)
{
    // The match is on the exact element name of the cell node, so case matters.
    for (const char *summed : {"DURATION", "RINGTIME", "IMPULSE", "READINPRICE", "PRICE", "CALCDUR"})
        if (name == summed) return true;
    return false;
}

bool BooleanAttribute(pugi::xml_node node, const char *name)
{
    const pugi::xml_attribute a = node.attribute(name);
    // A missing or empty attribute counts as false without reaching TextToBoolean.
    return a && *a.value() && platform::TextToBoolean(a.value());
}

double NumberAttribute(pugi::xml_node node, const char *name, double fallback)
{
    const std::string text = platform::AttributeText(node, name);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text returns fallback, e.g. 11 for an absent fontsize. Text that from_chars rejects
    // or does not consume whole, such as "11pt", throws.
    if (text.empty()) return fallback;
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw std::runtime_error("ExcelUnit: Invalid number in " + std::string(name) + ": " + text);
    return value;
}

// Border width codes of a format: Weight and LineStyle; other codes set the
// colour alone, which Excel draws as a thin line.
platform::TSheetBorder BorderOf(pugi::xml_node node, const std::string &edge)
{
    platform::TSheetBorder border;
    // The colour defaults to 0 when the attribute is absent.
    border.Color = formats::IntegerAttribute(node, (edge + "color").c_str(), 0);
    // An absent width reads as -1 and takes the default branch.
    switch (formats::IntegerAttribute(node, (edge + "width").c_str(), -1)) {
    case 0: border.Weight = xl::Thin; break;
    case 1: border.Weight = xl::Medium; break;
    case 2: border.Weight = xl::Thick; break;
    // The comma operator sets both fields here: a thick double line.
    case 3: border.Weight = xl::Thick, border.LineStyle = xl::Double; break;
    default: break;
    }
    return border;
}

std::optional<platform::TSheetBorder> EdgeOf(pugi::xml_node node, const std::string &edge)
{
    // An edge is drawn only when its visible flag is true; width and colour attributes alone
    // produce no border.
    if (!BooleanAttribute(node, (edge + "visible").c_str())) return std::nullopt;
    return BorderOf(node, edge);
}

// Alignment codes 0 to 2; others set nothing.
std::optional<int> HorizontalOf(int code)
{
    static const int values[] = {xl::Left, xl::Center, xl::Right};
    // E.g. code 1 gives xl::Center, while 3 or -1 give no alignment and the sheet's default stays.
    return code >= 0 && code <= 2 ? std::optional<int>(values[code]) : std::nullopt;
}

std::optional<int> VerticalOf(int code)
{
    static const int values[] = {xl::Top, xl::Center, xl::Bottom};
    return code >= 0 && code <= 2 ? std::optional<int>(values[code]) : std::nullopt;
}

void ReplaceAll(std::string &text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement that contains from (such as "h"
    // to "hh") does not loop.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

// The format cell's attributes, read once per output.
struct TCellLook {
    // An empty optional means the attribute was absent, and the sheet's default is kept for that
    // part of the style.
    std::optional<platform::TSheetFont> Font;
    std::optional<platform::TSheetBorder> Left, Right, Top, Bottom;
    std::optional<int> Horizontal, Vertical;
    std::optional<int> Interior;
    std::optional<std::string> NumberFormat;
    bool Decimal = false;          // datatype 5
    bool Summed = false;           // a plain column summed in subtotal lines
    bool HeaderGroup = false;      // a header column with sub-cells
    int Span = 1;                  // its visible sub-cells
    int Style = -1;                // the whole look as one style of the sheet, made at its first plain cell
};

// Number-format texts that depend on the job's settings, used by LookOf for datatypes 2, 3 and 5.
struct TNumberFormats {
    std::string Date, Duration;
    char DecimalSign = '.';
};

TCellLook LookOf(pugi::xml_node node, const TNumberFormats &formats)
{
    TCellLook look;
    // The font is set only when fontname is present; then a missing size falls back to 11 and a
    // missing colour to -1.
    if (node.attribute("fontname")) {
        platform::TSheetFont font;
        font.Name = platform::AttributeText(node, "fontname");
        font.Size = NumberAttribute(node, "fontsize", 11);
        font.Bold = BooleanAttribute(node, "fontbold");
        font.Italic = BooleanAttribute(node, "fontitalic");
        font.Underline = BooleanAttribute(node, "fontunderline");
        font.Color = formats::IntegerAttribute(node, "fontcolor", -1);
        look.Font = font;
    }
    look.Left = EdgeOf(node, "left");
    look.Right = EdgeOf(node, "right");
    look.Top = EdgeOf(node, "top");
    look.Bottom = EdgeOf(node, "bottom");
    // Vertical alignment is read only inside this branch, so a format with verticalalignment but
    // no horizontalalignment gets neither.
    if (node.attribute("horizontalalignment")) {
        look.Horizontal = HorizontalOf(formats::IntegerAttribute(node, "horizontalalignment"));
        if (node.attribute("verticalalignment"))
            look.Vertical = VerticalOf(formats::IntegerAttribute(node, "verticalalignment"));
    }
    if (node.attribute("backgroundcolor")) look.Interior = formats::IntegerAttribute(node, "backgroundcolor");
    if (node.attribute("datatype")) {
        switch (formats::IntegerAttribute(node, "datatype")) {
        case 0: look.NumberFormat = "General"; break;
        case 1: look.NumberFormat = "@"; break;
        case 2: look.NumberFormat = formats.Date; break;
        case 3: look.NumberFormat = formats.Duration; break;
        case 4: look.NumberFormat = "0"; break;
        case 5: {
            look.Decimal = true;
            // With DecimalSign ',' and decimals 2 the format becomes "0,00". A negative count
            // gives "0", like zero.
            const int decimals = formats::IntegerAttribute(node, "decimals", 0);
            // No decimals: "0" alone; "0," would divide by a thousand.
            look.NumberFormat = decimals > 0 ? "0" + std::string(1, formats.DecimalSign) + std::string(std::size_t(decimals), '0') : "0";
            break;
        }
        default: break;
        }
    }
    return look;
}

// The sheet side of the walk: the cursor, the cell formatter and the
// sum-reference list.
class TSheetSink {
public:
    // Reads every format cell's look once, in layout.Cells order, then marks header groups and
    // summed columns before any line is written. Looks is indexed by cell Id, so each Id must
    // equal its position in layout.Cells.
    TSheetSink(TSpreadsheet &sheet, const TBandLayout &layout, const document::TOutputJob &job,
               const std::string &durationFormat, const TProgress &progress)
        : Sheet(sheet), Layout(layout), Detailed(job.List.IsDetailed()),
          LiveExcel(BooleanAttribute(job.FormatRoot(), "liveexcel")), DecimalSign(job.Settings.DecimalSeparator),
          Progress(progress), Estimate(ExcelRowEstimate(job))
    {
        TNumberFormats formats;
        formats.Duration = durationFormat;
        formats.DecimalSign = job.Settings.DecimalSeparator;
        // The mask is written in the codes of the interface it was made for;
        // a workbook holds the English ones (y, m, d).
        formats.Date = dictionary::Translate("_ExcelDateMask", job.Settings.Language);
        // Masks without this marker are used exactly as translated.
        if (formats.Date.find("\xC3\xA9") != std::string::npos) {
            ReplaceAll(formats.Date, "\xC3\xA9", "y");
            ReplaceAll(formats.Date, "h", "m");
            ReplaceAll(formats.Date, "n", "d");
        }
        // Dates reach the sheet as the list shows them.
        std::string mask = dictionary::Translate("_DateFormat", job.Settings.Language);
        // Each '/' of the dictionary mask becomes the job's date separator, e.g. "dd/mm/yyyy" with
        // '.' gives "dd.mm.yyyy".
        ReplaceAll(mask, "/", std::string(1, job.Settings.DateSeparator));
        // SetDateMask raises TSpreadsheetError on a mask it cannot use; the empty mask taken
        // instead keeps the output going.
        try {
            Sheet.SetDateMask(mask);
        } catch (const platform::TSpreadsheetError &) {
            Sheet.SetDateMask({});   // a pattern without day, month and year: dates stay texts
        }
        for (const TBandCell *cell : layout.Cells) Looks.push_back(LookOf(cell->Node, formats));
        // Only header cells get span data; all other looks keep HeaderGroup false and Span 1.
        for (std::size_t i = 0; i < layout.Header.Cells.size(); ++i) {
            TCellLook &look = Looks[layout.Header.Cells[i].Id];
            look.HeaderGroup = layout.HeaderHasSubcells(i);
            look.Span = layout.Span(i);
        }
        // Summed is set on the look by Id, so it applies wherever that cell Id is written, for
        // cells of the total band and of every subtotal band.
        for (const TBand *band : {&layout.Total}) MarkSummed(*band);
        for (const TBand &band : layout.Subtotals) MarkSummed(band);
    }

    // Field and Format use the kind and level set here to decide merging, formulas and
    // decimal-sign conversion. It must precede the line's fields.
    void BeginLine(TLine line, int level)
    {
        Line = line;
        Level = level;
    }

    void Field(const TBandCell &cell, std::string_view text, bool subcell)
    {
        // Format runs before any value, so every written cell is styled, formula cells included.
        TCellLook &look = Looks[cell.Id];
        Format(look);
        if (const std::string formula = FormulaFor(look, subcell); !formula.empty()) {
            Sheet.Cells(Row, Column).SetFormulaR1C1(formula);
            return;
        }
        // Item values carry the format's decimal sign; the sheet reads ".".
        const bool itemDecimal = Line == TLine::DetailItem && look.Decimal && (Detailed ? !subcell : subcell);
        if (itemDecimal && DecimalSign != '.') {
            // Only the first occurrence is replaced, e.g. "12,5" with sign ',' is written as
            // "12.5". Text without the sign is written unchanged.
            if (const auto at = text.find(DecimalSign); at != std::string::npos) {
                std::string value(text);
                value[at] = '.';
                Sheet.Cells(Row, Column).SetValue(value);
                return;
            }
        }
        Sheet.Cells(Row, Column).SetValue(text);
    }

    void Next()
    {
        ++Column;
        // Widest tracks the largest column the cursor reached, which bounds the range cleared on
        // the row-limit path.
        Widest = std::max(Widest, Column);
    }

    void EndLine()
    {
        ++Row;
        Column = 1;
        // Page-footer lines report no progress; every other line reports the row reached against
        // the estimate.
        if (Line != TLine::PageFooter && Progress) Progress(Row, Estimate);
    }

    // The rows of an items entry: its first row and its count.
    void ItemsBegin(int level, std::int64_t count) { Entry(level) = std::to_string(Row) + ":" + std::to_string(count); }

    // A subtotal row of a level, for the sums of the level above.
    void SubtotalBegin(int level)
    {
        // E.g. subtotal rows 8 and 15 at level 2 leave "8,15" in Entry(2). A level-1 subtotal on
        // row 16 then reads it and sums R[-8]C,R[-1]C.
        std::string &entry = Entry(level);
        entry += (entry.empty() ? "" : ",") + std::to_string(Row);
    }
    // Leaving a level's subtotal clears the rows gathered below it, so the next group at that
    // level sums afresh.
    void SubtotalEnd(int level) { Entry(level + 1).clear(); }

    // One empty row, then the line that tells the output was stopped.
    void WriteInterruption(const std::string &text)
    {
        Row += 1;
        Sheet.Cells(Row, 1).SetValue(text);
        Row += 1;
    }

    // Row and Column are 1-based. WriteExcelFile reads Row and Widest directly.
    int Row = 1, Column = 1;
    int Widest = 1;   // the last column a field went to

private:
    void MarkSummed(const TBand &band)
    {
        // Group cells are skipped; only plain cells whose element name is in the summed list are
        // marked.
        for (const TBandCell &cell : band.Cells)
            if (!cell.Group && IsSummedColumn(cell.Node.name())) Looks[cell.Id].Summed = true;
    }

    std::string &Entry(int level)
    {
        // The list grows on demand, so any non-negative level can be read or written; new entries
        // start empty.
        if (std::size_t(level) >= SumReferences.size()) SumReferences.resize(std::size_t(level) + 1);
        return SumReferences[std::size_t(level)];
    }

    // "=SUM(...)" relative to the current row, or empty for a value.
    std::string FormulaFor(const TCellLook &look, bool subcell)
    {
        // No formula unless live sums are on, the line is a subtotal or total, and the cell is a
        // sub-cell or a summed column.
        if (!LiveExcel || (Line != TLine::Subtotal && Line != TLine::Total) || !(subcell || look.Summed)) return {};
        const std::string &entry = Entry(Line == TLine::Total ? 0 : Level + 1);
        if (entry.empty()) return {};   // nothing to add up: the value stands
        std::string references;
        if (const auto colon = entry.find(':'); colon != std::string::npos) {
            const long long first = std::stoll(entry.substr(0, colon)), count = std::stoll(entry.substr(colon + 1));
            if (count <= 0) return {};
            // The range is relative to the current row: items from row 5 with count 3, seen from
            // row 9, give "R[-4]C:R[-2]C".
            references = "R[" + std::to_string(first - Row) + "]C:R[" + std::to_string(first + count - 1 - Row) + "]C";
        } else {
            std::size_t start = 0;
            // On the last number comma equals entry.size(), so start passes the size and the loop
            // ends. E.g. "8,15" from row 16 gives "R[-8]C,R[-1]C".
            while (start <= entry.size()) {
                const std::size_t comma = std::min(entry.find(',', start), entry.size());
                if (!references.empty()) references += ",";
                references += "R[" + std::to_string(std::stoll(entry.substr(start, comma - start)) - Row) + "]C";
                start = comma + 1;
            }
        }
        return "=SUM(" + references + ")";
    }

    static platform::TSheetStyle StyleOf(const TCellLook &look)
    {
        platform::TSheetStyle style;
        style.Font = look.Font;
        style.Left = look.Left;
        style.Right = look.Right;
        style.Top = look.Top;
        style.Bottom = look.Bottom;
        style.HorizontalAlignment = look.Horizontal;
        style.VerticalAlignment = look.Vertical;
        style.InteriorColor = look.Interior;
        style.NumberFormat = look.NumberFormat;
        return style;
    }

    // The cell formatter: merge, font, borders, alignment, fill, number format.
    void Format(TCellLook &look)
    {
        const int row = Row, column = Column;
        // Merging happens only on header lines of a two-row header.
        const bool merged = Line == TLine::Header && Layout.HeaderHasSecondLine;
        const int last = column + std::max(look.Span, 1) - 1;   // the group's last spanned column
        if (merged) {
            // A plain title merges its cell with the row below; a group title merges across its
            // Span columns on the same row.
            if (!look.HeaderGroup)
                Sheet.Range(row + 1, column, row, column).Merge();
            else if (look.Span > 1)
                Sheet.Range(row, last, row, column).Merge();
        }
        const platform::TSheetRange cell = Sheet.Cells(row, column);
        // Unmerged cells get the whole look as one style. Merged header cells are set part by
        // part, because their borders go on different cells of the merged area.
        if (!merged) {
            // One call for the look of most cells. Made when first needed, so
            // a look the sheet refuses fails the output only if it is used.
            if (look.Style < 0) look.Style = Sheet.AddStyle(StyleOf(look));
            cell.SetStyle(look.Style);
            return;
        }
        if (look.Font) cell.SetFont(*look.Font);
        if (!look.HeaderGroup) {
            // A title over both header rows: its sides on both.
            const platform::TSheetRange both = Sheet.Range(row, column, row + 1, column);
            if (look.Left) both.SetBorder(xl::EdgeLeft, *look.Left);
            if (look.Right) both.SetBorder(xl::EdgeRight, *look.Right);
            if (look.Top) cell.SetBorder(xl::EdgeTop, *look.Top);
            if (look.Bottom) Sheet.Cells(row + 1, column).SetBorder(xl::EdgeBottom, *look.Bottom);
        } else {
            // For a group title, left and bottom go on its own cell, right on the last spanned
            // column and top along the whole span. E.g. Span 3 at column 4 puts the right edge on
            // column 6.
            if (look.Left) cell.SetBorder(xl::EdgeLeft, *look.Left);
            if (look.Right) Sheet.Cells(row, last).SetBorder(xl::EdgeRight, *look.Right);
            if (look.Top) Sheet.Range(row, column, row, last).SetBorder(xl::EdgeTop, *look.Top);
            if (look.Bottom) cell.SetBorder(xl::EdgeBottom, *look.Bottom);
        }
        if (look.Horizontal) cell.SetHorizontalAlignment(*look.Horizontal);
        if (look.Vertical) cell.SetVerticalAlignment(*look.Vertical);
        if (look.Interior) cell.SetInteriorColor(*look.Interior);
        if (look.NumberFormat) cell.SetNumberFormat(*look.NumberFormat);
    }

    TSpreadsheet &Sheet;
    const TBandLayout &Layout;
    const bool Detailed;
    const bool LiveExcel;
    const char DecimalSign;
    const TProgress &Progress;
    const std::int64_t Estimate;
    std::vector<TCellLook> Looks;            // by cell Id
    std::vector<std::string> SumReferences;  // by level; "first:count" or "row,row,..."
    TLine Line = TLine::PageHeader;
    int Level = 0;
};

}  // namespace

std::string ExcelTargetName(const std::string &file)
{
    // E.g. a version of "16" turns the name's extension into ".XLSX"; otherwise file is returned
    // unchanged.
    return TSpreadsheet::Version() > std::string("11") ? platform::ChangeFileExt(file, ".XLSX") : file;
}

std::int64_t ExcelRowEstimate(const document::TOutputJob &job)
{
    // The 3 rows at the start and 2 at the end are fixed additions. Every entry before End that is
    // not an items entry adds one row.
    std::int64_t rows = 3;
    const bool detailed = job.List.IsDetailed();
    for (const formats::TPlanEntry &entry : job.Plan.Entries()) {
        if (entry.Kind == formats::TEntryKind::End) break;
        if (entry.Kind != formats::TEntryKind::Items) {
            rows += 1;
            continue;
        }
        // An items entry adds its count plus 1 in a detailed list (2 when its level is below
        // LevelCount), otherwise 2. E.g. 10 items at level 1 of 3 in a detailed list add 12.
        rows += entry.Count + (detailed ? 1 + (entry.Level < job.List.LevelCount() ? 1 : 0) : 2);
    }
    return rows + 2;
}

bool WriteExcelFile(const std::string &file, const document::TOutputJob &job, const std::string &durationFormat,
                    const TProgress &progress, const std::atomic<bool> &stop, int rowLimit)
{
    // Layout, sheet, sink and walk are built in this order because each refers to the ones before.
    const TBandLayout layout(job.FormatRoot(), job.List.LevelCount(), job.Settings.Language);
    TSpreadsheet sheet(rowLimit);
    TSheetSink sink(sheet, layout, job, durationFormat, progress);
    TBandWalk<TSheetSink> walk(layout, job, *job.ReadSet, sink, &stop);
    bool complete = true;
    try {
        if (progress) progress(sink.Row, ExcelRowEstimate(job));
        walk.WritePageHeaders();
        for (const TPiece &piece : PiecesOf(job.Plan, INT32_MAX)) {
            // A false from WritePiece ends the loop like the stop flag does and leads to the
            // interruption line.
            if (stop || !walk.WritePiece(piece)) {
                complete = false;
                break;
            }
        }
        // Only a complete walk writes the total and the page footer.
        if (complete) {
            walk.WriteTotal();
            walk.WritePageFooter();
        } else {
            sink.WriteInterruption("********** " + dictionary::Translate("_Interrupted", job.Settings.Language) + " **********");
        }
    } catch (const platform::TSpreadsheetRowLimitError &) {
        // The last row gives way to the reason, so the workbook is whole and
        // says where the list was cut; the output still fails.
        const int last = sheet.RowLimit();
        // Clears the last row across every column used, then puts the notice in its first cell;
        // e.g. with a limit of 100 the notice is in row 100.
        sheet.Range(last, 1, last, sink.Widest).Clear();
        sheet.Cells(last, 1).SetValue("********** " + dictionary::Translate("_ExcelRowLimit", job.Settings.Language) + " **********");
        sheet.Cells().EntireColumnAutoFit();
        sheet.Close(file);
        throw TKeptOutputError("ExcelUnit: The list does not fit on one sheet of " + std::to_string(last) +
                               " rows; the workbook ends with a line that says so in row " + std::to_string(last));
    }
    // Columns are fitted and the workbook saved after all rows exist, both when the walk completes
    // and when it is interrupted.
    sheet.Cells().EntireColumnAutoFit();
    sheet.Close(file);
    return complete;
}

void TExcelWriter::Write(const document::TOutputJob &job, const std::string &file, const TProgress &progress,
                         const std::atomic<bool> &stop)
{
    // The complete flag is dropped; the runner learns of a stop from its own flag.
    WriteExcelFile(file, job, DurationFormat, progress, stop, RowLimit);
}

}  // namespace output
