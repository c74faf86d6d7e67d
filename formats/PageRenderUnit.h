#pragma once
// The page painter: draws print formats in page units (0.1 mm), one element
// with its sub-cells, the page bands, a page of a paginated list and the
// sample page of a format. A page is recorded into a page picture that
// printers, previews, PDF and picture files replay scaled. Whatever a drawing
// reads comes in as parameters: the format's root, the page context and the
// value providers (which format numbers with the output's own settings, so
// drawing changes no process-wide value and may run on an output thread).
#include "formats/CellValueUnit.h"
#include "formats/PageLayoutUnit.h"
#include "formats/TextMeasureUnit.h"

#include <QImage>
#include <QPicture>
#include <QRectF>
#include <QSize>

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QPainter;

namespace formats {

// The font of an element: its own attributes, or while `parentfont` is
// "True" those of its parent, climbing.
struct TCellFont {
    TTextFont Font;
    std::uint32_t Color = 0;   // as stored: red in the low byte
    bool operator==(const TCellFont &) const = default;
};
TCellFont ResolveFont(pugi::xml_node element);

// Draws the element and its descendants, the element's rectangle placed
// relative to (x, y). An element whose `visible` is not "True" hides its
// whole subtree.
void DrawElement(QPainter &canvas, int x, int y, pugi::xml_node element, pugi::xml_node format,
                 const TPageContext &context, const TValueProviders &providers);

// The program's logo, the bitmap resource "TARVILEXLOGO".
QImage LogoBitmap();

// The bands at the page's position; their own `top` places them. The page
// header carries the logo at the page's top left, 1.5 page units per pixel.
void DrawPageHeader(QPainter &canvas, pugi::xml_node format, const TPageContext &context,
                    const TValueProviders &providers);
void DrawPageHeader1(QPainter &canvas, pugi::xml_node format, const TPageContext &context,
                     const TValueProviders &providers);
void DrawPageFooter(QPainter &canvas, pugi::xml_node format, const TPageContext &context,
                    const TValueProviders &providers);

// How a page reaches its rows: each call reads one row or one group into the
// output's read set, after which the value providers answer for it.
struct TPageRows {
    // A row of an item run of the given level (1-based position): a record
    // when the level is the list's number of levels, else a group.
    std::function<void(std::int32_t position, std::int32_t level)> ReadRow;
    // The group of a group header or subtotal.
    std::function<void(std::int32_t group, std::int32_t level)> ReadGroup;
};

// What drawing reads of a format's elements, kept after the first page: for
// a format that does not change while it is drawn (an output's own copy).
class TPaintCache {
public:
    TPaintCache();
    ~TPaintCache();
    class TElements;
    std::unique_ptr<TElements> Elements;
};

// Page n (1-based) of the paginated list. The context's page number and
// page count are taken from n and the pagination; the rest is the caller's.
// Flowing bands are drawn where the layout puts them, whatever their stored
// `top`: the format is only read, so several outputs may share it.
void DrawPage(QPainter &canvas, pugi::xml_node format, const TPagination &pages, int n,
              const TPageContext &context, const TValueProviders &providers, const TPageRows &rows,
              TPaintCache *cache = nullptr);
// The same into a new page picture of the sheet's size.
QPicture RenderPage(pugi::xml_node format, const TPagination &pages, int n, const TPageContext &context,
                    const TValueProviders &providers, const TPageRows &rows, TPaintCache *cache = nullptr);

// The placeholder context of a sample page: page 1 of "100", 10000 records,
// today's date (and period) with the format's date separator, remark "XXX",
// the format's `listfilename` as list identifier.
TPageContext SamplePageContext(pugi::xml_node format, std::string firm);
// Every band once, stacked, without value providers (data cells show
// MissingValueText). Stores each flowing band's place in its `top`, so that
// GetAbsoluteRect finds the band on the sample page.
void DrawSamplePage(QPainter &canvas, pugi::xml_node format, const TPageContext &context);
QPicture RenderSamplePage(pugi::xml_node format, const TPageContext &context);

// The sheet's `width` × `height` in page units.
QSize SheetSize(pugi::xml_node format);

// Replays a page picture so that its sheet fills target, given in the
// painter's coordinates. A picture scales itself by the resolution of the
// device it is played on; that is undone here, so that only target decides.
void PlayPagePicture(QPainter &canvas, const QPicture &picture, const QRectF &target);

// A white sheet with a 5-pixel shadow to its right and below, filling
// width x height pixels of a preview; returns the sheet's rectangle.
QRect DrawPreviewSheet(QPainter &painter, int width, int height);

}  // namespace formats
