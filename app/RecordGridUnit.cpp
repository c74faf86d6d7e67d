/*
 * Paints the main window's record grid. Each painted row reads one list entry into the display
 * read set, and its cells then format that record's fields or counters. GridColumns picks the
 * columns from the shown depth and the list kind. BuildColumns and SetRange reset LoadedRow and
 * the column and row counts, so they come before painting. Header texts come translated from the
 * list's field and zone definitions, and counter columns split into one sub-cell per ticked
 * sub-field in TViewState. Text widths are cached per font weight. With automatic widths, drawing
 * widens a column to what its texts and both totals headers need.
 */
#include "app/RecordGridUnit.h"

#include "document/CounterTextUnit.h"
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "dictionary/LanguageUnit.h"
#include "model/TarvilexDataModuleUnit.h"

#include <QPainter>

#include <algorithm>

namespace app {

namespace {

constexpr int GridRowHeight = 16;

QString Q(const std::string &text) { return QString::fromStdString(text); }

// Only the low two bits choose the placement; any value that is neither right nor centre draws
// left.
Qt::Alignment Horizontal(int alignment)
{
    switch (alignment & 3) {
    case model::dtRight: return Qt::AlignRight;
    case model::dtCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// A depth below the level count uses that level's control-break record. At or past it, a detailed
// list uses the data record and any other list uses the collect record.
const model::TFieldList &KeyRecord(const document::TOpenList &list, int depth)
{
    if (depth < list.LevelCount()) return *list.Display.ControlBreaks[std::size_t(depth)];
    if (list.IsDetailed()) return *list.Display.DataRecord;
    return *list.Display.CollectRecord;
}

// Sub-cell i of n within [left, right): widths (right - left) div n, the last
// one up to the right edge.
}  // namespace

// For left 0, right 100 and n 3, step is 33, giving spans 0–33, 33–66 and 66–100; the last span
// takes the remainder. Callers loop i < n, so n is at least 1 here.
std::pair<int, int> SubCellSpan(int left, int right, int i, int n)
{
    const int step = (right - left) / n;
    const int start = left + i * step;
    return {start, i == n - 1 ? right : start + step};
}

QString CaptionText(const std::string &title)
{
    // The title is translated first, then SelectLanguagePart keeps the part for the list's
    // language.
    return Q(dictionary::SelectLanguagePart(dictionary::Translate(title)));
}

std::vector<TGridColumn> GridColumns(const document::TOpenList &list, const document::TDataModules &modules, int depth)
{
    std::vector<TGridColumn> columns;
    // A list without records has no columns.
    if (!list.HasRecords()) return columns;
    const model::TFieldList &record = KeyRecord(list, depth);
    const bool detail = depth >= list.LevelCount();
    // A detailed list's detail view gets one column per data field. A statistics detail view gets
    // a class column and then one zone column per statistics column. Any other case gets the key
    // fields and then every slot.
    if (detail && list.IsDetailed()) {
        for (int i = 0; i < record.FieldCount(); ++i) columns.push_back({TGridColumn::Field, i, 0});
    } else if (detail && modules.ListType.IsStatistics()) {
        columns.push_back({TGridColumn::Class, 0, 0});
        const int zones = modules.ListType.StatisticsZoneColumnCount(list.SlotCount);
        for (int k = 1; k <= zones; ++k) {
            const char zone = modules.ListType.StatisticsColumnZone(k, list.SlotCount);
            // Zone 'T' maps to the last slot, which is the total. A digit character maps to its
            // own slot, so '2' gives slot 2.
            columns.push_back({TGridColumn::Zone, 0, zone == 'T' ? list.SlotCount - 1 : zone - '0'});
        }
    } else {
        for (int i = 0; i < record.FieldCount(); ++i) columns.push_back({TGridColumn::Key, i, 0});
        for (int s = 0; s < list.SlotCount; ++s) columns.push_back({TGridColumn::Zone, 0, s});
    }
    return columns;
}

void DrawCellText(QPainter &painter, const QRect &rect, const QString &text, int horizontalAlignment, int textWidth)
{
    // A 2-pixel margin is kept on each side. With an unknown width (-1), or a text wider than the
    // inner rect, the text goes through elidedText.
    const QRect inner = rect.adjusted(2, 0, -2, 0);
    const bool fits = textWidth >= 0 && textWidth <= inner.width();
    const QString shown = fits ? text : painter.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, inner.width()));
    painter.drawText(inner, int(Qt::AlignVCenter) | horizontalAlignment | int(Qt::TextSingleLine), shown);
}

int TTextWidths::Width(const QFontMetrics &metrics, const QString &text)
{
    // The whole cache is emptied once it passes 20000 entries, which bounds its size; widths are
    // then measured again as they are asked for.
    if (Known.size() > 20000) Known.clear();
    const auto known = Known.constFind(text);
    if (known != Known.constEnd()) return *known;
    const int width = metrics.horizontalAdvance(text);
    Known.insert(text, width);
    return width;
}

TRecordGrid::TRecordGrid(document::TOpenList &list, document::TDataModules &modules, TViewState &view, QWidget *parent)
    : TDrawGrid(parent), List(list), Modules(modules), View(view)
{
    SetDefaultRowHeight(GridRowHeight);
    SetDefaultColWidth(90);
    SetHeaderRowHeight(2 * GridRowHeight);
}

bool TRecordGrid::DetailView() const { return View.ShownDepth >= List.LevelCount(); }

void TRecordGrid::BuildColumns()
{
    GridCols = GridColumns(List, Modules, View.ShownDepth);
    SetColCount(0);
    SetColCount(int(GridCols.size()));
    // The header is two rows high for a detailed list in detail view and three rows high
    // otherwise.
    SetHeaderRowHeight((List.IsDetailed() && DetailView() ? 2 : 3) * GridRowHeight);
    // -1 matches no entry, so the next paint reads its row afresh.
    LoadedRow = -1;
}

void TRecordGrid::SetRange(std::int64_t first, std::int64_t last)
{
    First = first;
    Last = last;
    LoadedRow = -1;
    // The row count is the entries plus the header row. First 10 and last 19 give 11 rows; last
    // below first leaves only the header.
    SetRowCount(int(std::max<std::int64_t>(0, last - first + 1) + 1));
    SetRow(1);
    SetTopRow(1);
    viewport()->update();
}

void TRecordGrid::ReadRow(int row)
{
    // Grid row 1 is entry First, so First 100 and row 3 give entry 102. Break records are read
    // with a 1-based number, hence entry + 1.
    const std::int64_t entry = First + row - 1;
    // RowReadable stays false if a read throws, and RecordText then returns blanks.
    RowReadable = false;
    if (DetailView())
        List.ReadItemRecord(List.Display, entry);
    else
        List.ReadBreakRecord(List.Display, View.ShownDepth, entry + 1);
    LoadedRow = entry;
    RowReadable = true;
}

void TRecordGrid::PrepareRow(int row)
{
    try {
        ReadRow(row);
    } catch (const std::exception &e) {
        // A row beyond the file stays blank; the reason goes to the log once per row.
        if (LoadedRow != -2) model::WriteLogLineQuietly(std::string("ListViewUnit: ") + e.what());
        // ReadRow sets LoadedRow only on success, so -2 stays until a read succeeds. Consecutive
        // failing rows therefore log only the first fault.
        LoadedRow = -2;
    }
}

const model::TCollectRecord *TRecordGrid::CounterRecord() const
{
    // The level view takes counters from the shown level's break record, and the detail view takes
    // them from the collect record.
    if (!DetailView()) return List.Display.ControlBreaks[std::size_t(View.ShownDepth)].get();
    return List.Display.CollectRecord.get();
}

QString TRecordGrid::HeaderText(int column, int subCell) const
{
    const TGridColumn &col = GridCols.at(std::size_t(column));
    const std::string &kind = List.ListKind;
    switch (col.Kind) {
    case TGridColumn::Field:
    case TGridColumn::Key:
        return CaptionText(Modules.ListFields.FieldTitle(KeyRecord(List, View.ShownDepth).FieldName(col.Index), kind));
    case TGridColumn::Class:
        return Q(dictionary::SelectLanguagePart(
            platform::AttributeText(Modules.ListType.ListType.Root().child("classes"), "title")));
    case TGridColumn::Zone:
        if (subCell < 0) {
            // The last slot is always titled "_Total". Other slots take the title of the zone
            // element at their index, and a slot past the defined zones gets an empty title.
            if (col.Slot == List.SlotCount - 1) return CaptionText("_Total");
            const pugi::xml_node zones = Modules.ListFields.ListFields.Root().child("summarizedzones");
            if (col.Slot >= platform::ElementChildCount(zones)) return QString();
            return CaptionText(platform::AttributeText(platform::ElementChild(zones, col.Slot), "title"));
        }
        // A sub-cell past the ticked sub-fields has no title.
        if (subCell >= int(View.SubFields.size())) return QString();
        return CaptionText(model::SubFieldCounter(View.SubFields[std::size_t(subCell)]).ShortTitle);
    }
    return QString();
}

QString TRecordGrid::DataText(int column, int subCell) const
{
    try {
        return RecordText(column, subCell);
    } catch (const std::exception &e) {
        // A value that cannot be formatted (a date field holding no date).
        ReportCellFault("ListViewUnit: record " + std::to_string(LoadedRow + 1) + " cannot be shown: " + e.what());
        // A formatting exception becomes the error mark, and the report names the record 1-based.
        return ErrorMark();
    }
}

QString TRecordGrid::RecordText(int column, int subCell) const
{
    if (!RowReadable) return QString();
    const TGridColumn &col = GridCols.at(std::size_t(column));
    switch (col.Kind) {
    case TGridColumn::Field:
        return Q(List.Display.DataRecord->FieldValueAsString(List.Display.DataRecord->FieldName(col.Index)));
    case TGridColumn::Key: {
        const auto &record = *CounterRecord();
        return Q(record.FieldValueAsString(record.FieldName(col.Index)));
    }
    case TGridColumn::Class: {
        const pugi::xml_node classes = Modules.ListType.ListType.Root().child("classes");
        // The class row shown is the class element with the loaded entry's index; entries past the
        // defined classes stay blank.
        if (LoadedRow < 0 || LoadedRow >= platform::ElementChildCount(classes)) return QString();
        return CaptionText(platform::AttributeText(platform::ElementChild(classes, int(LoadedRow)), "name"));
    }
    case TGridColumn::Zone:
        if (subCell < 0 || subCell >= int(View.SubFields.size())) return QString();
        return Q(document::CounterText(CounterRecord()->Counters(col.Slot), model::SubFieldCounter(View.SubFields[std::size_t(subCell)]).Counter));
    }
    return QString();
}

int TRecordGrid::RowAlignment(int column) const
{
    const TGridColumn &col = GridCols.at(std::size_t(column));
    // Field columns use the configured field alignment, counter zones align right, and key and
    // class columns are centred.
    if (col.Kind == TGridColumn::Field)
        return int(Horizontal(Modules.ListFields.FieldAlignment(
            List.Display.DataRecord->FieldName(col.Index), List.ListKind)));
    if (col.Kind == TGridColumn::Zone) return Qt::AlignRight;
    return Qt::AlignHCenter;
}

QString TRecordGrid::CellText(int column, int row, int subCell)
{
    if (row == 0) return HeaderText(column, subCell);
    // CellText reads its row itself, so it gives the right record even outside painting.
    ReadRow(row);
    return DataText(column, subCell);
}

int TRecordGrid::PaddedWidth(const QFontMetrics &metrics, bool bold, const QString &text) const
{
    TTextWidths &widths = Widths[bold];
    // The two trailing blanks are measured through the same cache.
    return widths.Width(metrics, text) + widths.Width(metrics, QStringLiteral("  "));
}

void TRecordGrid::DrawText(QPainter &painter, const QRect &rect, const QString &text, int horizontalAlignment) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    // The cache is picked by the painter's current weight, so each cached width belongs to the
    // font in use.
    DrawCellText(painter, rect, text, horizontalAlignment, Widths[painter.font().bold()].Width(metrics, text));
}

int TRecordGrid::Measure(const QFontMetrics &metrics, int column, int row) const
{
    const auto width = [&](const QString &text) { return PaddedWidth(metrics, row == 0, text); };
    const TGridColumn &col = GridCols.at(std::size_t(column));
    // A counter column needs its widest sub-text times n, so every sub-cell fits the widest. The
    // header also needs room for the zone title: widest 40 with n 2 gives 80, but a 95-pixel zone
    // title makes it 95.
    if (col.Kind != TGridColumn::Zone) return width(row == 0 ? HeaderText(column, 0) : DataText(column, 0));
    const int n = int(View.SubFields.size());
    int widest = 0;
    for (int i = 0; i < n; ++i) widest = std::max(widest, width(row == 0 ? HeaderText(column, i) : DataText(column, i)));
    int measured = widest * n;
    if (row == 0) measured = std::max(measured, width(HeaderText(column, -1)));
    return measured;
}

int TRecordGrid::MeasuredWidth(int column, int row)
{
    QFont font = this->font();
    font.setBold(row == 0);
    // A data row is read first so that Measure formats the right record; the header needs no read.
    if (row > 0) ReadRow(row);
    return Measure(QFontMetrics(font), column, row);
}

void TRecordGrid::DrawCell(QPainter &painter, int column, int row, const QRect &rect, bool)
{
    // Columns past GridCols draw nothing.
    if (column >= int(GridCols.size())) return;
    QFont font = painter.font();
    font.setBold(row == 0);
    painter.setFont(font);
    const TGridColumn &col = GridCols[std::size_t(column)];
    const int n = int(View.SubFields.size());
    if (col.Kind != TGridColumn::Zone) {
        DrawText(painter, rect, row == 0 ? HeaderText(column, 0) : DataText(column, 0),
                     row == 0 ? int(Qt::AlignHCenter) : RowAlignment(column));
    } else if (row == 0) {
        // A counter header puts the zone title in the top half and the sub-field titles side by
        // side in the bottom half.
        const QRect top(rect.left(), rect.top(), rect.width(), rect.height() / 2);
        DrawText(painter, top, HeaderText(column, -1), Qt::AlignHCenter);
        for (int i = 0; i < n; ++i) {
            const auto [left, right] = SubCellSpan(rect.left(), rect.right() + 1, i, n);
            DrawText(painter, QRect(left, top.bottom() + 1, right - left, rect.bottom() - top.bottom()),
                         HeaderText(column, i), Qt::AlignHCenter);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const auto [left, right] = SubCellSpan(rect.left(), rect.right() + 1, i, n);
            DrawText(painter, QRect(left, rect.top(), right - left, rect.height()), DataText(column, i),
                         Qt::AlignRight);
            // A divider is drawn between sub-cells, none before the first.
            if (i > 0) painter.drawLine(left, rect.top(), left, rect.bottom());
        }
    }
    // Only the header and rows that were read are measured. The widths the totals headers recorded
    // for this column also count.
    if (View.AutomaticWidths && (row == 0 || RowReadable)) {
        int needed = Measure(painter.fontMetrics(), column, row);
        for (const auto &widths : View.HeaderWidths)
            if (column < int(widths.size())) needed = std::max(needed, widths[std::size_t(column)]);
        // Drawing only ever widens a column.
        if (ColWidth(column) < needed) SetColWidth(column, needed);
    }
}

}  // namespace app
