/*
 * Draws the two totals strips above the record grid: one for the whole list and one for the
 * control-break group held in TViewState. THeaderControl paints side-by-side sections whose widths
 * are set from outside. TTotalsHeader fills each section that maps to a counter with its total,
 * split into sub-cells like the grid's counter columns. Rebuild must follow each rebuild of the
 * grid's columns so the section count and View.HeaderWidths[Source] match them. Each drawn section
 * records the width it needs there, and the grid reads those widths when it widens columns.
 */
#include "app/TotalsHeaderUnit.h"

#include "document/CounterTextUnit.h"
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "app/RecordGridUnit.h"

#include <QPainter>

#include <algorithm>

namespace app {

namespace {

constexpr int InitialSectionWidth = 50;

// Durations centred, counts and money right-aligned.
int CounterAlignment(model::TCounter counter)
{
    return model::CounterInfo(counter).IsDuration ? int(Qt::AlignHCenter) : int(Qt::AlignRight);
}

}  // namespace

THeaderControl::THeaderControl(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize THeaderControl::sizeHint() const { return QSize(100, 18); }

void THeaderControl::SetSectionCount(int count)
{
    // A negative count gives no sections, and every width resets to 50.
    Widths.assign(std::size_t(std::max(0, count)), InitialSectionWidth);
    update();
}

void THeaderControl::SetSectionWidth(int section, int width)
{
    int &current = Widths.at(std::size_t(section));
    // at() throws for a section out of range. An unchanged width causes no repaint.
    if (current == width) return;
    current = width;
    update();
}

void THeaderControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    int x = 0;
    // Painting stops once x reaches the widget's width. Sections of zero or negative width are
    // skipped without moving x, and each section is clipped to its own rect.
    for (int i = 0; i < SectionCount() && x < width(); ++i) {
        const int w = Widths[std::size_t(i)];
        if (w <= 0) continue;
        const QRect rect(x, 0, w, height());
        painter.save();
        painter.setClipRect(rect);
        DrawSection(painter, i, rect);
        painter.restore();
        x += w;
    }
}

TTotalsHeader::TTotalsHeader(TSource source, document::TOpenList &list, document::TDataModules &modules, TViewState &view,
                             const TRecordGrid &grid, QWidget *background, QWidget *parent)
    : THeaderControl(parent), Source(source), List(list), Modules(modules), View(view), Grid(grid),
      Background(background)
{
}

void TTotalsHeader::Rebuild()
{
    const int columns = int(Grid.Columns().size());
    SetSectionCount(columns);
    // The shared widths for this strip reset to the starting width, one per grid column.
    View.HeaderWidths[Source].assign(std::size_t(columns), InitialSectionWidth);
}

bool TTotalsHeader::FieldCounterSection(int section, std::optional<model::TCounter> &counter) const
{
    // Per-field totals apply only to a detailed list in detail view. It returns true even when the
    // field has no counter, so the section then shows nothing instead of falling back to a slot.
    if (!List.IsDetailed() || !Grid.DetailView()) return false;
    const TGridColumn &col = Grid.Columns().at(std::size_t(section));
    counter = model::DetailFieldCounter(List.Display.DataRecord->FieldName(col.Index));
    return true;
}

int TTotalsHeader::CounterSlot(int section) const
{
    const auto &columns = Grid.Columns();
    if (section < 0 || section >= int(columns.size())) return -1;
    // The control-break total of a statistics list counts its columns by the key-field rule.
    if (Source == ControlBreakTotal && Grid.DetailView() && Modules.ListType.IsStatistics()) {
        // In the statistics detail view, the sections after the collect record's fields map to
        // slots. With 2 fields, section 3 gives slot 1; a result outside 0 … SlotCount − 1 gives
        // -1.
        const int slot = section - List.Display.CollectRecord->FieldCount();
        return slot >= 0 && slot < List.SlotCount ? slot : -1;
    }
    const TGridColumn &col = columns[std::size_t(section)];
    // Otherwise only zone columns carry a slot.
    return col.Kind == TGridColumn::Zone ? col.Slot : -1;
}

bool TTotalsHeader::HasValue(int section) const
{
    if (!List.HasRecords() || section < 0 || section >= int(Grid.Columns().size())) return false;
    std::optional<model::TCounter> counter;
    if (FieldCounterSection(section, counter)) return counter.has_value();
    return CounterSlot(section) >= 0;
}

model::TCounterSlot TTotalsHeader::Counters(int slot) const
{
    // The list total reads the zone totals. The control-break total decodes
    // View.ControlBreakTotal, with slot s starting at s × CounterSlotSize bytes.
    if (Source == ListTotal) return List.ZoneTotal(slot);
    // No group chosen yet: nothing to total.
    if (slot < 0 || (std::size_t(slot) + 1) * model::CounterSlotSize > View.ControlBreakTotal.size()) return {};
    return model::ReadCounterSlot(View.ControlBreakTotal.data() + std::size_t(slot) * model::CounterSlotSize);
}

QString TTotalsHeader::SectionText(int section, int subCell) const
{
    if (!HasValue(section)) return QString();
    std::optional<model::TCounter> counter;
    // A field counter is read from the last slot, the total.
    if (FieldCounterSection(section, counter)) return QString::fromStdString(document::CounterText(Counters(List.SlotCount - 1), *counter));
    if (subCell < 0 || subCell >= int(View.SubFields.size())) return QString();
    return QString::fromStdString(
        document::CounterText(Counters(CounterSlot(section)), model::SubFieldCounter(View.SubFields[std::size_t(subCell)]).Counter));
}

void TTotalsHeader::KeepWidth(int section, int width)
{
    auto &widths = View.HeaderWidths[Source];
    if (section >= int(widths.size())) return;
    widths[std::size_t(section)] = width;
}

int TTotalsHeader::NeededWidth(int section) const
{
    if (View.Loading || section < 0 || section >= int(Grid.Columns().size())) return 0;
    const QFontMetrics metrics = fontMetrics();
    std::optional<model::TCounter> counter;
    // The field case is learnt before HasValue. A field total needs its text plus "MM"; a counter
    // section needs its widest sub-text plus two blanks, times n.
    const bool fieldCase = FieldCounterSection(section, counter);
    if (!HasValue(section)) return 0;
    if (fieldCase) return metrics.horizontalAdvance(SectionText(section) + "MM");
    const int n = int(View.SubFields.size());
    int widest = 0;
    for (int i = 0; i < n; ++i) widest = std::max(widest, metrics.horizontalAdvance(SectionText(section, i) + "  "));
    return widest * n;
}

void TTotalsHeader::DrawSection(QPainter &painter, int section, const QRect &rect)
{
    if (View.Loading || section >= int(Grid.Columns().size())) return;
    std::optional<model::TCounter> counter;
    const bool fieldCase = FieldCounterSection(section, counter);
    // The width is recorded before a valueless section returns, so such a section records 0.
    KeepWidth(section, NeededWidth(section));
    if (!HasValue(section)) {
        // A valueless section takes the background widget's colour.
        painter.fillRect(rect, Background->palette().color(Background->backgroundRole()));
        return;
    }
    painter.fillRect(rect, Qt::white);
    painter.setPen(palette().color(QPalette::Inactive, QPalette::Mid));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    if (fieldCase) {
        DrawCellText(painter, rect.adjusted(1, 1, -1, -1), SectionText(section), CounterAlignment(*counter));
        return;
    }
    const int n = int(View.SubFields.size());
    for (int i = 0; i < n; ++i) {
        const auto [left, right] = SubCellSpan(rect.left(), rect.right() + 1, i, n);
        const QString text = SectionText(section, i);
        DrawCellText(painter, QRect(left, rect.top(), right - left, rect.height()).adjusted(1, 1, -1, -1), text,
                     Qt::AlignRight);
        painter.setPen(palette().color(QPalette::Inactive, QPalette::Mid));
        // Each sub-cell, the last one included, gets a divider at its right edge.
        painter.drawLine(right - 1, rect.top(), right - 1, rect.bottom());
        painter.setPen(Qt::black);
    }
}

}  // namespace app
