/*
 * Builds the control-break panel as one block per list level, each holding a captioned TLevelGrid
 * whose rows are that level's break records, read on demand from the list stream. Build nests each
 * block into the lower pane of the previous block's splitter, so level N+1 always sits under level
 * N. It also gives each control-break record its grid and sets the level-0 range from the first
 * break. A grid's rows map to stream offsets counted from the RangeStart that SetRange stores on
 * the shared control-break record. PrepareRow reads one record per painted row, and Text then
 * reads fields from that record.
 */
#include "app/ControlBreakPanelUnit.h"

#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "app/RecordGridUnit.h"
#include "model/TarvilexDataModuleUnit.h"

#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

constexpr int LevelRowHeight = 20;
constexpr int LevelColWidth = 100;
constexpr int InitialPanelHeight = 100;
// Serves both as the splitter handle width and as the per-level addend in TotalHeight, so the two
// stay consistent.
constexpr int SplitterHeight = 3;

}  // namespace

// The column count comes from the list type's visible break fields for this level. Rows are set
// later by SetRange, once a range is known.
TLevelGrid::TLevelGrid(int level, document::TOpenList &list, document::TDataModules &modules, TViewState &view, QWidget *parent)
    : TDrawGrid(parent), LevelIndex(level), List(list), Modules(modules), View(view)
{
    SetDefaultRowHeight(LevelRowHeight);
    SetDefaultColWidth(LevelColWidth);
    SetHeaderRowHeight(LevelRowHeight);
    SetColCount(Modules.ListType.VisibleBreakFieldCount(level));
}

// RangeStart lives on the level's shared control-break record rather than in the grid, and
// PrepareRow reads it from there. rows counts the header row, so 5 groups give 6 rows.
void TLevelGrid::SetRange(std::int64_t start, int rows)
{
    List.Display.ControlBreaks.at(std::size_t(LevelIndex))->RangeStart = start;
    SetRowCount(rows);
    viewport()->update();
}

// Row r lies at RangeStart + (r - 1) * FullLength. For example, RangeStart 1000, FullLength 64 and
// row 3 give offset 1128.
void TLevelGrid::PrepareRow(int row)
{
    auto &controlBreak = *List.Display.ControlBreaks.at(std::size_t(LevelIndex));
    // Cleared before the read, so a failed read leaves the row blank instead of showing the
    // previous row's record, which is still in the shared buffer.
    RowReadable = false;
    try {
        List.Display.Stream->Seek(controlBreak.RangeStart + std::int64_t(row - 1) * controlBreak.FullLength());
        // Loads into the shared control-break buffer, so Text shows this row only while no other
        // read has happened since.
        controlBreak.ReadRecord();
        RowReadable = true;
    } catch (const std::exception &e) {
        // Logged and swallowed, because this runs inside the paint loop; Text then returns empty
        // strings for the row.
        model::WriteLogLineQuietly(std::string("ListViewUnit: ") + e.what());
    }
}

// Maps the visible column to a field index. An index beyond the record's fields gives an empty
// cell, and the header row shows the field's translated title. Data rows depend on PrepareRow
// having read the same row just before.
QString TLevelGrid::Text(int column, int row) const
{
    const auto &controlBreak = *List.Display.ControlBreaks.at(std::size_t(LevelIndex));
    const int field = Modules.ListType.VisibleBreakFieldIndex(LevelIndex, column);
    if (field >= controlBreak.FieldCount()) return QString();
    const std::string &name = controlBreak.FieldName(field);
    if (row == 0) return CaptionText(Modules.ListFields.FieldTitle(name, List.ListKind));
    if (!RowReadable) return QString();
    return QString::fromStdString(controlBreak.FieldValueAsString(name));
}

// Unlike DrawCell, this reads the record itself for data rows, so it can be called outside
// painting. The header row needs no read.
QString TLevelGrid::CellText(int column, int row)
{
    if (row > 0) PrepareRow(row);
    return Text(column, row);
}

void TLevelGrid::DrawCell(QPainter &painter, int column, int row, const QRect &rect, bool)
{
    QFont font = painter.font();
    font.setBold(row == 0);
    painter.setFont(font);
    const QString text = Text(column, row);
    // Header text is centred and bold; data text is left-aligned.
    DrawCellText(painter, rect, text, row == 0 ? int(Qt::AlignHCenter) : int(Qt::AlignLeft));
    // Automatic widths only ever widen a column here, to its text plus two spaces. SetColWidth
    // then repaints, and the repaint stops widening once every text fits.
    if (View.AutomaticWidths) {
        const int needed = painter.fontMetrics().horizontalAdvance(text + "  ");
        if (ColWidth(column) < needed) SetColWidth(column, needed);
    }
}

// Must be called with at least one level, because the last step reads the first control break and
// the first block.
void TControlBreakPanel::Build(document::TOpenList &list, document::TDataModules &modules, TViewState &view)
{
    // Old grids, panels and splitters go first, together with the layout, so repeated builds do
    // not stack blocks.
    for (QObject *child : Container->children())
        if (child->isWidgetType()) delete child;
    delete Container->layout();
    Blocks.clear();

    // Starts at Container and then becomes each block's lower pane, which nests the levels one
    // inside another.
    QWidget *parent = Container;
    for (int level = 0; level < list.LevelCount(); ++level) {
        auto *layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        TBlock block;
        block.Splitter = new QSplitter(Qt::Vertical, parent);
        block.Splitter->setHandleWidth(SplitterHeight);
        block.Splitter->setChildrenCollapsible(false);
        block.Splitter->setStyleSheet("QSplitter::handle { background: palette(mid); }");
        layout->addWidget(block.Splitter);

        block.Panel = new QWidget(block.Splitter);
        block.Panel->setObjectName(QString("LevelPanel%1").arg(level));
        auto *panelLayout = new QVBoxLayout(block.Panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        block.Caption = new QLabel("_SummarizedControlBreak", block.Panel);
        block.Caption->setText(CaptionText("_SummarizedControlBreak"));
        QFont bold = block.Caption->font();
        bold.setBold(true);
        block.Caption->setFont(bold);
        block.Caption->setAlignment(Qt::AlignCenter);
        panelLayout->addWidget(block.Caption);
        block.Grid = new TLevelGrid(level, list, modules, view, block.Panel);
        block.Grid->setObjectName(QString("LevelGrid%1").arg(level));
        panelLayout->addWidget(block.Grid);
        // The caption replaces the grid only when ShowGrids hides it.
        block.Caption->setVisible(false);
        // Gives the control-break record a pointer to its grid.
        list.Display.ControlBreaks[std::size_t(level)]->Grid = block.Grid;

        auto *next = new QWidget(block.Splitter);
        block.Splitter->addWidget(block.Panel);
        block.Splitter->addWidget(next);
        // The lower pane, which holds the deeper levels, takes all extra height.
        block.Splitter->setStretchFactor(1, 1);
        block.Height = InitialPanelHeight;
        // For example, a parent 500 px high gives {100, 400}. A parent that is not yet sized still
        // gives the lower pane at least 1 px.
        block.Splitter->setSizes({InitialPanelHeight, std::max(1, parent->height() - InitialPanelHeight)});
        const int index = level;
        // index is captured by value. Because the level panel is the splitter's first pane, the
        // handle position equals that panel's height.
        connect(block.Splitter, &QSplitter::splitterMoved, this, [this, index](int position) {
            Blocks[std::size_t(index)].Height = position;
            emit LevelSplitterMoved();
        });
        Blocks.push_back(block);
        parent = next;
    }
    // Only level 0 gets a range here: RecNo entries from the first break's Position, plus the
    // header row. Deeper levels get ranges when a group is selected above them.
    auto &first = *list.Display.ControlBreaks.front();
    Blocks.front().Grid->SetRange(first.Position, first.RecNo + 1);
}

// Keeps the lower pane at least 1 px high. For example, a 300 px splitter with height 120 gives
// {120, 180}, and a 50 px splitter gives {120, 1}.
void TControlBreakPanel::SetPanelHeight(int level, int height)
{
    TBlock &block = Blocks.at(std::size_t(level));
    block.Height = height;
    const int total = std::max(block.Splitter->height(), height + 1);
    block.Splitter->setSizes({height, total - height});
}

// For example, depth 2 with three levels shows grids 0 and 1, while level 2 shows only its
// caption.
void TControlBreakPanel::ShowGrids(int depth)
{
    for (int level = 0; level < LevelCount(); ++level) {
        const bool shown = level < depth;
        Blocks[std::size_t(level)].Grid->setVisible(shown);
        Blocks[std::size_t(level)].Caption->setVisible(!shown);
    }
}

// For example, two levels at 100 px each give 206.
int TControlBreakPanel::TotalHeight() const
{
    int total = 0;
    for (const TBlock &block : Blocks) total += block.Height + SplitterHeight;
    return total;
}

}  // namespace app
