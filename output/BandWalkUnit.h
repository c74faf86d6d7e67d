#pragma once
// The walk over a format's bands and the output plan that the CSV and the
// Excel writer share: which cells make a line, their texts and where one
// field ends. A sink turns it into output: the CSV sink writes a separator
// where the walk moves on a field, the sheet sink moves one column on.
#include "document/ListOutputUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "formats/CellValueUnit.h"
#include "formats/OutputPlanUnit.h"

#include <pugixml.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace output {

// One cell of a band with the texts that do not change from row to row.
struct TBandCell {
    pugi::xml_node Node;
    formats::TCellSource Source;
    bool Visible = false;
    bool Group = false;
    std::string Text;                        // translated fixed text
    std::vector<TBandCell> VisibleSubcells;  // group columns only
    std::size_t Id = 0;                      // index in TBandLayout::Cells
};

struct TBand {
    bool Present = false;                    // exists and is visible
    std::vector<TBandCell> Cells;
};

// The bands of a format with their static texts, read once and shared
// read-only by every thread of an output.
struct TBandLayout {
    TBandLayout(pugi::xml_node format, int levels, int language);
    TBandLayout(const TBandLayout &) = delete;
    TBandLayout &operator=(const TBandLayout &) = delete;

    const TBand &BandAt(const std::vector<TBand> &bands, int level) const;
    // Fields the page-header or header cell at index spans: the visible
    // sub-cells of the header column at that index, else 1.
    int Span(std::size_t index) const { return index < Spans.size() ? Spans[index] : 1; }
    // Whether the header column at index has sub-cells (its title is merged
    // across them, not down over the second header line).
    bool HeaderHasSubcells(std::size_t index) const { return index < HeaderWithChildren.size() && HeaderWithChildren[index]; }

    TBand PageHeader, PageHeader1, PageHeader2, Header, Item, Total, PageFooter;
    std::vector<TBand> ControlBreaks, Subtotals;
    std::vector<int> Spans;
    std::vector<bool> HeaderWithChildren;
    bool HeaderHasSecondLine = false;
    std::vector<const TBandCell *> Cells;    // every cell and sub-cell, by Id
};

// A piece of the list body in plan order: a column header, a run of rows, a
// group header or a subtotal. Long runs are cut so that threads can share
// them.
struct TPiece {
    enum class TKind { ColumnHeader, Rows, GroupHeader, Subtotal } Kind;
    std::int64_t First = 0, Count = 0;
    int Level = 0;
    std::int64_t EntryCount = 0;             // column headers: the rows of their entry
};

std::vector<TPiece> PiecesOf(const formats::TOutputPlan &plan, std::int64_t rowsPerPiece);

// What a line is, told to the sink before its first field.
enum class TLine { PageHeader, Header, HeaderSubcells, DetailItem, LevelItem, GroupHeader, Subtotal, Total, PageFooter };

// The walk over one read set into one sink. A sink has
//   BeginLine(TLine, int level), Field(const TBandCell &, std::string_view
//   text, bool subcell), Next() (the next field), EndLine(),
//   ItemsBegin(int level, std::int64_t count) after the column header of an
//   items entry, SubtotalBegin(int level) and SubtotalEnd(int level) around a
//   subtotal line.
template <class TSink>
class TBandWalk {
public:
    // With stop, a run of rows ends before the next record once it is set.
    TBandWalk(const TBandLayout &layout, const document::TOutputJob &job, document::TReadSet &set, TSink &sink,
              const std::atomic<bool> *stop = nullptr)
        : Layout(layout), Job(job), Values(job, set), Set(set), Providers(Values.Providers()), Sink(sink), Stop(stop)
    {
    }

    // False when stopped before the piece's end.
    bool WritePiece(const TPiece &piece)
    {
        const document::TOpenList &list = Job.List;
        switch (piece.Kind) {
        case TPiece::TKind::ColumnHeader:
            WriteColumnHeader();
            Sink.ItemsBegin(piece.Level, piece.EntryCount);
            return true;
        case TPiece::TKind::Rows: return WriteRows(piece);
        case TPiece::TKind::GroupHeader:
            list.ReadBreakRecord(Set, piece.Level, piece.First);
            WritePlainColumns(Layout.BandAt(Layout.ControlBreaks, piece.Level), TLine::GroupHeader, piece.Level);
            return true;
        case TPiece::TKind::Subtotal:
            list.ReadBreakRecord(Set, piece.Level, piece.First);
            Sink.SubtotalBegin(piece.Level);
            WriteColumns(Layout.BandAt(Layout.Subtotals, piece.Level), false, TLine::Subtotal, piece.Level);
            Sink.SubtotalEnd(piece.Level);
            return true;
        }
        return true;
    }

    void WritePageHeaders()
    {
        const formats::TPageContext &context = Job.Context;
        WritePageHeaderLine(Layout.PageHeader, false, [&](const TBandCell &cell, std::size_t i) {
            if (std::string_view(cell.Node.name()) == "firm") {
                Fill(i);
                Sink.Field(cell, Filled(cell, context.Firm), false);
            } else {
                Sink.Field(cell, cell.Text, false);
                Fill(i);
            }
        });
        WritePageHeaderLine(Layout.PageHeader1, false, [&](const TBandCell &cell, std::size_t i) {
            const std::string_view name = cell.Node.name();
            if (name == "date") {
                Fill(i);
                Sink.Field(cell, Filled(cell, context.DateText), false);
                return;
            }
            Sink.Field(cell, name == "period" ? Filled(cell, context.PeriodText) : cell.Text, false);
            Fill(i);
        });
        // Here the fill follows invisible cells too.
        WritePageHeaderLine(Layout.PageHeader2, true, [&](const TBandCell &cell, std::size_t i) {
            Sink.Field(cell, std::string_view(cell.Node.name()) == "remark" ? Filled(cell, context.Remark) : cell.Text, false);
            Fill(i);
        });
    }

    void WriteTotal() { WriteColumns(Layout.Total, false, TLine::Total, 0); }

    void WritePageFooter()
    {
        if (!Layout.PageFooter.Present) return;
        Sink.BeginLine(TLine::PageFooter, 0);
        bool first = true;
        for (const TBandCell &cell : Layout.PageFooter.Cells) {
            if (!cell.Visible) continue;
            if (!first) Sink.Next();
            first = false;
            if (std::string_view(cell.Node.name()) == "listid") Sink.Field(cell, Job.Context.ListId, false);
        }
        Sink.EndLine();
    }

    document::TListValues &ListValues() { return Values; }

private:
    std::string Value(const TBandCell &cell) const { return formats::CellValue(cell.Source, Providers); }
    static std::string Filled(const TBandCell &cell, const std::string &value)
    {
        return formats::FillPlaceholder(cell.Text, value);
    }
    void Fill(std::size_t index)
    {
        for (int i = 1; i < Layout.Span(index); ++i) Sink.Next();
    }
    void NextBefore(std::size_t index)
    {
        if (index > 0) Sink.Next();
    }

    // A field before every cell after the first; an invisible cell is an
    // empty field, followed by its fill when fillInvisible.
    template <typename TWriteCell>
    void WritePageHeaderLine(const TBand &band, bool fillInvisible, TWriteCell writeCell)
    {
        if (!band.Present) return;
        Sink.BeginLine(TLine::PageHeader, 0);
        for (std::size_t i = 0; i < band.Cells.size(); ++i) {
            NextBefore(i);
            if (band.Cells[i].Visible)
                writeCell(band.Cells[i], i);
            else if (fillInvisible)
                Fill(i);
        }
        Sink.EndLine();
    }

    void WriteColumnHeader()
    {
        const TBand &header = Layout.Header;
        if (!header.Present) return;
        Sink.BeginLine(TLine::Header, 0);
        bool earlierVisible = false;
        for (std::size_t i = 0; i < header.Cells.size(); ++i) {
            const TBandCell &cell = header.Cells[i];
            if (earlierVisible) Sink.Next();
            if (!cell.Visible) continue;
            Sink.Field(cell, cell.Text, false);
            Fill(i);
            earlierVisible = true;
        }
        Sink.EndLine();
        if (!Layout.HeaderHasSecondLine) return;
        Sink.BeginLine(TLine::HeaderSubcells, 0);
        for (std::size_t i = 0; i < header.Cells.size(); ++i) {
            const TBandCell &cell = header.Cells[i];
            NextBefore(i);
            if (!cell.Visible || !cell.Group) continue;
            for (std::size_t s = 0; s < cell.VisibleSubcells.size(); ++s) {
                if (s > 0) Sink.Next();
                Sink.Field(cell.VisibleSubcells[s], cell.VisibleSubcells[s].Text, true);
            }
        }
        Sink.EndLine();
    }

    bool WriteRows(const TPiece &piece)
    {
        const document::TOpenList &list = Job.List;
        const bool detailRows = piece.Level >= list.LevelCount();
        for (std::int64_t j = 0; j < piece.Count; ++j) {
            if (Stop && Stop->load(std::memory_order_relaxed)) return false;
            const std::int64_t position = piece.First + j;
            if (detailRows) {
                list.ReadItemRecord(Set, position - 1);
                if (list.IsDetailed()) {
                    WritePlainColumns(Layout.Item, TLine::DetailItem, piece.Level);
                } else {
                    Values.CurrentRecordNumber = position;
                    WriteColumns(Layout.Item, false, TLine::DetailItem, piece.Level);
                }
            } else {
                list.ReadBreakRecord(Set, piece.Level, position);
                WriteColumns(Layout.Item, true, TLine::LevelItem, piece.Level);
            }
        }
        return true;
    }

    // Every cell one field, group columns not expanded: detail rows of
    // detailed lists and group header lines.
    void WritePlainColumns(const TBand &band, TLine line, int level)
    {
        if (!band.Present) return;
        Sink.BeginLine(line, level);
        for (std::size_t i = 0; i < band.Cells.size(); ++i) {
            NextBefore(i);
            const TBandCell &cell = band.Cells[i];
            if (cell.Visible) WriteFilled(cell, false);
        }
        Sink.EndLine();
    }

    // Group columns give one field per visible sub-cell; on a control-break
    // level an invisible group still keeps its fields, so the columns of the
    // level's rows stay in line.
    void WriteColumns(const TBand &band, bool keepInvisibleGroups, TLine line, int level)
    {
        if (!band.Present) return;
        Sink.BeginLine(line, level);
        for (std::size_t i = 0; i < band.Cells.size(); ++i) {
            NextBefore(i);
            const TBandCell &cell = band.Cells[i];
            if (!cell.Visible) {
                if (keepInvisibleGroups && cell.Group)
                    for (std::size_t s = 1; s < cell.VisibleSubcells.size(); ++s) Sink.Next();
                continue;
            }
            if (!cell.Group) {
                WriteFilled(cell, false);
                continue;
            }
            for (std::size_t s = 0; s < cell.VisibleSubcells.size(); ++s) {
                if (s > 0) Sink.Next();
                WriteFilled(cell.VisibleSubcells[s], true);
            }
        }
        Sink.EndLine();
    }

    void WriteFilled(const TBandCell &cell, bool subcell)
    {
        if (cell.Text.empty())
            Sink.Field(cell, Value(cell), subcell);   // most data cells: the value as it is
        else
            Sink.Field(cell, Filled(cell, Value(cell)), subcell);
    }

    const TBandLayout &Layout;
    const document::TOutputJob &Job;
    document::TListValues Values;
    document::TReadSet &Set;
    const formats::TValueProviders Providers;
    TSink &Sink;
    const std::atomic<bool> *Stop;
};

}  // namespace output
