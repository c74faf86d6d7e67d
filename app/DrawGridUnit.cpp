/*
 * Implements an owner-drawn grid in which row 0 is a fixed header, data rows 1..Rows-1 scroll
 * vertically by whole rows and columns scroll horizontally by whole columns from Left. The scroll
 * bar values mirror Top - 1 and Left. Syncing marks changes the grid makes itself, so
 * scrollContentsBy handles only user scrolling. paintEvent computes the visible row span, calls
 * PrepareRow and then DrawCellSafely for each cell, and draws the lines last. Mouse and key
 * handlers move the current row or size columns and report through signals, and every geometry
 * setter recomputes the scroll ranges and repaints.
 */
#include "app/DrawGridUnit.h"

#include "dictionary/LanguageUnit.h"
#include "model/TarvilexDataModuleUnit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace app {

namespace {

// The one-pixel line between cells, counted in every row and column step of the geometry code.
constexpr int LineWidth = 1;
constexpr int SizingMargin = 3;      // pixels either side of a boundary that start sizing
constexpr int MinColWidth = 1;

}  // namespace

TDrawGrid::TDrawGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets mouseMoveEvent see the pointer over header boundaries without a pressed button, so the
    // sizing cursor can appear.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // Header and data rows start at the same height until SetHeaderRowHeight changes it.
    HeaderHeight = RowHeight;
}

// Rows never drops below 1, the header row. The current row is kept in 1..Rows-1, or 0 when there
// is no data row, and Top stays at least 1.
void TDrawGrid::SetRowCount(int rows)
{
    LoggedFailures.clear();   // other rows now: their faults are news
    Rows = std::max(1, rows);
    if (CurrentRow >= Rows) CurrentRow = Rows - 1;
    if (CurrentRow < 1 && Rows > 1) CurrentRow = 1;
    if (Rows == 1) CurrentRow = 0;
    Top = std::clamp(Top, 1, std::max(1, Rows - 1));
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetColCount(int columns)
{
    // Existing widths are kept when the count changes, and a negative count gives no columns.
    ColWidths.resize(std::size_t(std::max(0, columns)), DefaultWidth);
    Left = std::clamp(Left, 0, std::max(0, ColCount() - 1));
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetColWidth(int column, int width)
{
    // Widths have a 1 px floor. An out-of-range column throws std::out_of_range via at().
    width = std::max(MinColWidth, width);
    int &current = ColWidths.at(std::size_t(column));
    // An unchanged width emits nothing, so repeated widening requests during painting cause no
    // extra signals or stores.
    if (current == width) return;
    current = width;
    UpdateScrollBars();
    viewport()->update();
    emit ColWidthChanged(column);
}

void TDrawGrid::SetDefaultRowHeight(int height)
{
    RowHeight = height;
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetHeaderRowHeight(int height)
{
    HeaderHeight = height;
    UpdateScrollBars();
    viewport()->update();
}

// The page is the visible count minus one, because the last visible row may be partial. For
// example, with 10 visible rows and Top 1, selecting row 15 moves Top to 7, making row 15 the last
// full row.
void TDrawGrid::SetRow(int row)
{
    if (Rows <= 1) return;
    CurrentRow = std::clamp(row, 1, Rows - 1);
    const int visible = std::max(1, VisibleRowCount() - 1);
    if (CurrentRow < Top)
        SetTopRow(CurrentRow);
    else if (CurrentRow >= Top + visible)
        SetTopRow(CurrentRow - visible + 1);
    viewport()->update();
}

void TDrawGrid::SetTopRow(int row)
{
    // The upper bound is the scroll maximum plus one, because the bar value is Top - 1.
    const int top = std::clamp(row, 1, std::max(1, verticalScrollBar()->maximum() + 1));
    if (top == Top) return;
    Top = top;
    // Syncing stops scrollContentsBy from treating this setValue as a user scroll and emitting a
    // second time.
    Syncing = true;
    verticalScrollBar()->setValue(Top - 1);
    Syncing = false;
    viewport()->update();
    emit TopLeftChanged();
}

void TDrawGrid::SetLeftCol(int column)
{
    // The horizontal bar value equals Left directly; there is no header column to offset.
    const int left = std::clamp(column, 0, std::max(0, horizontalScrollBar()->maximum()));
    if (left == Left) return;
    Left = left;
    Syncing = true;
    horizontalScrollBar()->setValue(Left);
    Syncing = false;
    viewport()->update();
    emit TopLeftChanged();
}

// Counts a partly shown last row. With space 84 px and 20 px rows plus the line, (84 + 20) / 21 =
// 4 full rows; with space 85 px, the result is 5, including a 1 px sliver.
int TDrawGrid::VisibleRowCount() const
{
    const int space = viewport()->height() - HeaderHeight - LineWidth;
    if (space <= 0) return 0;
    return (space + RowHeight) / (RowHeight + LineWidth);
}

// Columns left of Left give an empty rectangle. For data rows, with header 20, row height 20, Top
// 5 and row 7, y is 21 + 2 * 21 = 63.
QRect TDrawGrid::CellRect(int column, int row) const
{
    if (column < Left || column >= ColCount()) return QRect();
    int x = 0;
    for (int c = Left; c < column; ++c) x += ColWidths[std::size_t(c)] + LineWidth;
    if (row == 0) return QRect(x, 0, ColWidths[std::size_t(column)], HeaderHeight);
    const int y = HeaderHeight + LineWidth + (row - Top) * (RowHeight + LineWidth);
    return QRect(x, y, ColWidths[std::size_t(column)], RowHeight);
}

// The vertical maximum makes the last page end exactly on the last row. For example, 50 data rows
// with 10 full rows on screen give range 0..40, so Top 41 shows rows 41 to 50.
void TDrawGrid::UpdateScrollBars()
{
    Syncing = true;
    const int dataRows = Rows - 1;
    const int space = viewport()->height() - HeaderHeight - LineWidth;
    const int fullRows = std::max(1, space / (RowHeight + LineWidth));
    verticalScrollBar()->setRange(0, std::max(0, dataRows - fullRows));
    verticalScrollBar()->setPageStep(fullRows);
    // Scrolling stops once the last column is wholly in view.
    int maxLeft = ColCount() - 1, used = 0;
    // Walks back from the last column while columns still fit. With widths 100, 100, 100 in a 250
    // px viewport, columns 2 and 1 fit and column 0 does not, so the range is 0..1.
    while (maxLeft >= 0 && used + ColWidths[std::size_t(maxLeft)] <= viewport()->width()) {
        used += ColWidths[std::size_t(maxLeft)] + LineWidth;
        --maxLeft;
    }
    horizontalScrollBar()->setRange(0, std::max(0, maxLeft + 1));
    horizontalScrollBar()->setPageStep(1);
    // Top and Left are clamped to the new ranges and pushed back into the bars while Syncing is
    // still set.
    Top = std::clamp(Top, 1, verticalScrollBar()->maximum() + 1);
    Left = std::clamp(Left, 0, horizontalScrollBar()->maximum());
    verticalScrollBar()->setValue(Top - 1);
    horizontalScrollBar()->setValue(Left);
    Syncing = false;
}

// Pixel deltas are ignored; the grid always repaints whole rows and columns from the bar values.
void TDrawGrid::scrollContentsBy(int, int)
{
    if (Syncing) return;
    const int top = verticalScrollBar()->value() + 1, left = horizontalScrollBar()->value();
    if (top == Top && left == Left) return;
    Top = top;
    Left = left;
    viewport()->update();
    emit TopLeftChanged();
}

void TDrawGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new viewport size changes how many rows and columns fit, so the scroll ranges are
    // recomputed.
    UpdateScrollBars();
}

void TDrawGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &pal = palette();
    const int width = viewport()->width(), height = viewport()->height();
    // The last row drawn is limited both by the data and by the rows that fit below Top.
    const int lastRow = std::min(Rows - 1, Top + VisibleRowCount() - 1);
    int right = 0;
    // right is the pixel extent of the shown columns, which limits how far the horizontal lines
    // reach.
    for (int c = Left; c < ColCount() && right < width; ++c) right += ColWidths[std::size_t(c)] + LineWidth;

    // Header row.
    for (int c = Left; c < ColCount(); ++c) {
        const QRect rect = CellRect(c, 0);
        if (rect.left() >= width) break;
        painter.fillRect(rect, pal.button());
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(pal.color(QPalette::ButtonText));
        DrawCellSafely(painter, c, 0, rect, false);
        painter.restore();
    }
    // Data rows: the visible ones only.
    for (int r = Top; r <= lastRow; ++r) {
        // Called once per row before its cells, so a subclass reads the row's record once, however
        // many columns are shown.
        PrepareRow(r);
        const bool selected = r == CurrentRow;
        for (int c = Left; c < ColCount(); ++c) {
            const QRect rect = CellRect(c, r);
            if (rect.left() >= width) break;
            QColor text = pal.color(QPalette::Text);
            if (AlternateColors) {
                // The row colours replace the selection colour.
                painter.fillRect(rect, r % 2 == 0 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE0, 0xE0, 0xE0));
                // Fixed black text goes with the fixed light row colours, whatever the palette.
                text = Qt::black;
            } else if (selected) {
                painter.fillRect(rect, pal.highlight());
                text = pal.color(QPalette::HighlightedText);
            } else {
                painter.fillRect(rect, pal.base());
            }
            painter.save();
            painter.setClipRect(rect);
            painter.setPen(text);
            // With alternate colours, no cell is drawn as selected, because its background is not
            // the highlight.
            DrawCellSafely(painter, c, r, rect, selected && !AlternateColors);
            painter.restore();
        }
    }
    // Grid lines in both directions, fixed and normal.
    painter.setPen(pal.color(QPalette::Mid));
    // Vertical lines stop at the last painted row, or at the header when there are no data rows.
    const int bottom = lastRow >= Top ? CellRect(Left, lastRow).bottom() + 1 : HeaderHeight;
    int x = 0;
    for (int c = Left; c < ColCount() && x < width; ++c) {
        x += ColWidths[std::size_t(c)];
        painter.drawLine(x, 0, x, std::min(bottom, height));
        x += LineWidth;
    }
    painter.drawLine(0, HeaderHeight, std::min(right, width), HeaderHeight);
    for (int r = Top; r <= lastRow; ++r) {
        const int y = CellRect(Left, r).bottom() + 1;
        painter.drawLine(0, y, std::min(right, width), y);
    }
    // The row colours hide the selection: a frame shows where the cursor is.
    if (AlternateColors && CurrentRow >= Top && CurrentRow <= lastRow) {
        const QRect first = CellRect(Left, CurrentRow);
        // The frame spans the shown columns, and the adjustment keeps the 2 px pen inside the row.
        const QRect frame(0, first.top(), std::min(right, width) - 1, first.height() - 1);
        QPen pen(pal.color(QPalette::Highlight));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(frame.adjusted(1, 1, -1, 0));
    }
}

// Returns 0 for the header and -1 below the last row. For example, with header 20 and Top 1, y =
// 45 gives 1 + (45 - 21) / 21 = row 2.
int TDrawGrid::RowAt(int y) const
{
    if (y < HeaderHeight) return 0;
    const int row = Top + (y - HeaderHeight - LineWidth) / (RowHeight + LineWidth);
    return row < Rows ? row : -1;
}

// A boundary within SizingMargin px on either side of x counts. The loop stops as soon as the
// edges pass x, so it does not walk all the columns.
int TDrawGrid::BoundaryAt(int x) const
{
    int edge = 0;
    for (int c = Left; c < ColCount(); ++c) {
        edge += ColWidths[std::size_t(c)];
        if (std::abs(x - edge) <= SizingMargin) return c;
        edge += LineWidth;
        if (edge > x + SizingMargin) break;
    }
    return -1;
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int row = RowAt(event->position().toPoint().y());
    // Only left double-clicks on data rows are reported.
    if (event->button() == Qt::LeftButton && row > 0) emit RowDoubleClicked(row);
}

// A press in the header starts sizing only on a column boundary and records the start point and
// width. A press on a data row selects it. MousePressed is emitted for every press, whatever the
// button.
void TDrawGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int row = RowAt(p.y());
        if (row == 0) {
            SizingColumn = BoundaryAt(p.x());
            if (SizingColumn >= 0) {
                SizingStartX = p.x();
                SizingStartWidth = ColWidth(SizingColumn);
            }
        } else if (row > 0) {
            SetRow(row);
            emit RowSelected();
        }
    }
    emit MousePressed();
}

void TDrawGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (SizingColumn >= 0) {
        // The width follows the drag distance, with a 1 px floor. For example, starting at 100 px
        // from x 250 and moving to x 230 gives 80 px.
        SetColWidth(SizingColumn, SizingStartWidth + p.x() - SizingStartX);
        return;
    }
    const bool onBoundary = RowAt(p.y()) == 0 && BoundaryAt(p.x()) >= 0;
    viewport()->setCursor(onBoundary ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent *)
{
    // Ends any sizing. MouseReleased lets owners store the widths that resulted.
    SizingColumn = -1;
    emit MouseReleased();
}

void TDrawGrid::keyPressEvent(QKeyEvent *event)
{
    const int page = std::max(1, VisibleRowCount() - 1);
    int row = CurrentRow;
    switch (event->key()) {
    case Qt::Key_Up: row -= 1; break;
    case Qt::Key_Down: row += 1; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home: row = 1; break;
    case Qt::Key_End: row = Rows - 1; break;
    // Left and Right scroll by whole columns and leave the current row unchanged.
    case Qt::Key_Left: SetLeftCol(Left - 1); return;
    case Qt::Key_Right: SetLeftCol(Left + 1); return;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // With no data rows there is nothing to select.
    if (Rows <= 1) return;
    row = std::clamp(row, 1, Rows - 1);
    // A key that cannot move the row, such as Up at row 1, emits nothing.
    if (row == CurrentRow) return;
    SetRow(row);
    emit RowSelected();
}

void TDrawGrid::keyReleaseEvent(QKeyEvent *event)
{
    QAbstractScrollArea::keyReleaseEvent(event);
    emit KeyReleased();
}

QString TDrawGrid::ErrorMark() { return QStringLiteral("#") + QString::fromStdString(dictionary::Translate("_Error")); }

void TDrawGrid::ReportCellFault(const std::string &line) const
{
    // insert reports whether the text was new, so each message is logged once until SetRowCount
    // clears the set.
    if (LoggedFailures.insert(line).second) model::WriteLogLineQuietly(line);
}

void TDrawGrid::DrawCellSafely(QPainter &painter, int column, int row, const QRect &rect, bool selected)
{
    // No exception may leave a paint event.
    try {
        DrawCell(painter, column, row, rect, selected);
    } catch (const std::exception &e) {
        // The error mark replaces the cell's text, inset 2 px and on a single line.
        painter.drawText(rect.adjusted(2, 0, -2, 0), int(Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine), ErrorMark());
        ReportCellFault("ListViewUnit: row " + std::to_string(row) + " cannot be shown: " + e.what());
    }
}

}  // namespace app
