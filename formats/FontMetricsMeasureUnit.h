#pragma once
// Fonts of drawn pages and the text measure that goes with them. Formats name
// Windows typefaces; the metric twins installed with the program stand in for
// them, so texts take the room the formats were laid out for. Sizes are page
// units (0.1 mm): a font of p points is p × 254 / 72 units high as a cell
// height (ascent plus descent), which is how the format files mean it.
// Fonts need a Qt Gui application (the offscreen platform will do).
#include "formats/TextMeasureUnit.h"

#include <QFont>
#include <QString>

#include <string_view>

namespace formats {

// The family installed here for a typeface named by a format; a name without
// a twin is used as it is.
QString InstalledFamily(std::string_view name);

// Cell height in page units of a font of the given size in points (rounded to
// the nearest, ties to even).
int FontCellHeight(int points);

// The font a cell draws with, its pixel size in page units.
QFont PageFont(const TTextFont &font);

// Widths from real font metrics in page units, with the fonts pages are drawn
// in, so that shared-out columns fit the texts drawn in them.
class TFontMetricsMeasure : public TTextMeasure {
public:
    int TextWidth(std::string_view text, const TTextFont &font) const override;
};

}  // namespace formats
