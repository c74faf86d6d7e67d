#include "formats/FontMetricsMeasureUnit.h"

#include "formats/FormatGeometryUnit.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace formats {

namespace {

struct TTwin {
    std::string_view Name;
    const char *Family;
};

// fonts-liberation and fonts-crosextra-carlito, installed by scripts/setup.
constexpr std::array<TTwin, 4> Twins = {{
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Calibri", "Carlito"},
}};

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

QFont StyledFont(const TTextFont &font)
{
    QFont f(InstalledFamily(font.Name));
    f.setBold(font.Styles & dictionary::fsBold);
    f.setItalic(font.Styles & dictionary::fsItalic);
    f.setUnderline(font.Styles & dictionary::fsUnderline);
    f.setStrikeOut(font.Styles & dictionary::fsStrikeOut);
    // Design widths: a page is measured at about 35 units per line and
    // replayed at any scale; hinted widths would differ between the two.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Ascent plus descent per unit of em size. Kept per thread: pages are drawn
// on output threads as well.
double CellHeightPerEm(const QFont &font)
{
    thread_local std::map<std::tuple<QString, bool, bool>, double> known;
    const auto key = std::make_tuple(font.family(), font.bold(), font.italic());
    if (const auto it = known.find(key); it != known.end()) return it->second;
    constexpr int probeSize = 1000;
    QFont probe(font);
    probe.setPixelSize(probeSize);
    const QFontMetricsF metrics(probe);
    double ratio = (metrics.ascent() + metrics.descent()) / probeSize;
    if (!(ratio > 0)) ratio = 1;
    known.emplace(key, ratio);
    return ratio;
}

}  // namespace

QString InstalledFamily(std::string_view name)
{
    for (const TTwin &twin : Twins)
        if (SameName(name, twin.Name)) return QString::fromLatin1(twin.Family);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

int FontCellHeight(int points)
{
    return int(RoundHalfEven(254LL * points, 72));
}

QFont PageFont(const TTextFont &font)
{
    QFont f = StyledFont(font);
    const int cellHeight = FontCellHeight(font.Size);
    f.setPixelSize(std::max(1, int(std::lround(cellHeight / CellHeightPerEm(f)))));
    // PDF pages place glyphs by their own advances: with design metrics and
    // without kerning the measure, the preview and the printer lay a text out
    // the same way, whatever the resolution.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int TFontMetricsMeasure::TextWidth(std::string_view text, const TTextFont &font) const
{
    const QFontMetricsF metrics(PageFont(font));
    return int(std::lround(metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())))));
}

}  // namespace formats
