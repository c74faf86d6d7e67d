// Fonts of drawn pages: the typeface twins, the cell height of a point size,
// the real text measure, font inheritance and the product name.
#include "formats/CellValueUnit.h"
#include "formats/FontMetricsMeasureUnit.h"
#include "formats/FormatGeometryUnit.h"
#include "formats/PageRenderUnit.h"
#include "formats/ProductVersionUnit.h"
#include "tests/formats/RenderTestSupport.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

class PageFont : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rendertest::EnsureGuiApplication(); }
};

}  // namespace

TEST_F(PageFont, FormatTypefacesResolveToTheirInstalledTwins)
{
    struct TCase {
        const char *Name, *Family;
    } cases[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Calibri", "Carlito"},
        {"arial", "Liberation Sans"},     // names of hand-edited formats in any case
        {"Liberation Mono", "Liberation Mono"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(formats::InstalledFamily(c.Name).toStdString(), c.Family) << c.Name;
        // Really installed: the font database answers with the twin itself.
        EXPECT_EQ(QFontInfo(formats::PageFont({c.Name, 10, 0})).family().toStdString(), c.Family) << c.Name;
    }
}

TEST_F(PageFont, PointsBecomeCellHeightsInPageUnits)
{
    // points × 254 / 72, rounded to the nearest with ties to even.
    struct TCase {
        int Points, Height;
    } cases[] = {{10, 35}, {9, 32}, {6, 21}, {36, 127}, {18, 64}, {54, 190}, {20, 71}};
    for (const TCase &c : cases) {
        EXPECT_EQ(formats::FontCellHeight(c.Points), c.Height) << c.Points;
        // The drawn font is that tall from ascent to descent, up to the rounding of its pixel size.
        for (const char *name : {"Times New Roman", "Arial", "Calibri"}) {
            const QFontMetricsF metrics(formats::PageFont({name, c.Points, dictionary::fsBold}));
            EXPECT_NEAR(metrics.ascent() + metrics.descent(), c.Height, 0.75) << name << " " << c.Points;
        }
    }
}

TEST_F(PageFont, StylesReachTheFont)
{
    using namespace dictionary;
    const QFont plain = formats::PageFont({"Arial", 10, 0});
    const QFont all = formats::PageFont({"Arial", 10, fsBold | fsItalic | fsUnderline | fsStrikeOut});
    EXPECT_FALSE(plain.bold() || plain.italic() || plain.underline() || plain.strikeOut());
    EXPECT_TRUE(all.bold() && all.italic() && all.underline() && all.strikeOut());
}

TEST_F(PageFont, RealMeasureGivesPageUnitsOfTheDrawnFont)
{
    const formats::TFontMetricsMeasure measure;
    // Arial's digits are 0.556 em wide and its cell height is 1.117 em: at
    // 10 points (35 units) the em is 31 units, ten digits 10 × 0.556 × 31.
    EXPECT_NEAR(measure.TextWidth("0000000000", {"Arial", 10, 0}), 172, 2);
    EXPECT_EQ(measure.TextWidth("", {"Arial", 10, 0}), 0);
    // Proportional, unlike the character count of the default measure.
    EXPECT_GT(measure.TextWidth("WWWW", {"Arial", 10, 0}), 2 * measure.TextWidth("iiii", {"Arial", 10, 0}));
    EXPECT_EQ(formats::DefaultTextMeasure().TextWidth("WWWW", {"Arial", 10, 0}),
              formats::DefaultTextMeasure().TextWidth("iiii", {"Arial", 10, 0}));
    EXPECT_GT(measure.TextWidth("Hívások", {"Arial", 10, dictionary::fsBold}),
              measure.TextWidth("Hívások", {"Arial", 10, 0}));
    EXPECT_GT(measure.TextWidth("Hívások", {"Arial", 20, 0}), measure.TextWidth("Hívások", {"Arial", 10, 0}) * 19 / 10);
}

TEST_F(PageFont, RealMeasureSharesTheHeaderByDrawnWidths)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<header width=\"1000\" fontname=\"Arial\" fontsize=\"10\">"
                                "<a fixtext=\"WWWWWWWW\" parentfont=\"True\"/><b fixtext=\"iiiiiiii\" parentfont=\"True\"/>"
                                "</header>"));
    const pugi::xml_node header = doc.child("header");
    formats::DistributeByText(header, formats::DefaultTextMeasure());
    EXPECT_EQ(formats::IntegerAttribute(header.child("a"), "width"), 500);   // equal lengths, equal shares
    formats::DistributeByText(header, formats::TFontMetricsMeasure());
    const int wide = formats::IntegerAttribute(header.child("a"), "width");
    EXPECT_GT(wide, 2 * formats::IntegerAttribute(header.child("b"), "width"));
    EXPECT_EQ(wide + formats::IntegerAttribute(header.child("b"), "width"), 1000);
}

TEST_F(PageFont, ParentFontClimbsToTheFirstElementWithItsOwn)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<listformat><page fontname=\"Times New Roman\" fontsize=\"10\" fontcolor=\"0\" fontstyles=\"\" parentfont=\"False\">"
        "<item fontname=\"Arial\" fontsize=\"8\" fontcolor=\"255\" fontstyles=\"BoldItalic\" parentfont=\"False\">"
        "<T fontname=\"Calibri\" fontsize=\"12\" fontcolor=\"65280\" fontstyles=\"\" parentfont=\"True\">"
        "<COST_T fontname=\"Calibri\" fontsize=\"14\" fontcolor=\"0\" fontstyles=\"Underline\" parentfont=\"True\"/>"
        "<PIECE_T fontname=\"Calibri\" fontsize=\"14\" fontcolor=\"16711680\" fontstyles=\"Italic\" parentfont=\"False\"/>"
        "</T></item>"
        "<header parentfont=\"True\"><a parentfont=\"True\"/></header>"
        "</page></listformat>"));
    using namespace dictionary;
    struct TCase {
        const char *Path;
        formats::TCellFont Font;
    } cases[] = {
        // A sub-cell and its cell both inheriting take the band's font.
        {"/listformat/page/item/T/COST_T", {{"Arial", 8, fsBold | fsItalic}, 255}},
        {"/listformat/page/item/T", {{"Arial", 8, fsBold | fsItalic}, 255}},
        {"/listformat/page/item/T/PIECE_T", {{"Calibri", 14, fsItalic}, 0xFF0000}},
        {"/listformat/page/header/a", {{"Times New Roman", 10, 0}, 0}},
    };
    for (const TCase &c : cases) {
        const pugi::xml_node node = doc.first_element_by_path(c.Path);
        ASSERT_TRUE(node) << c.Path;
        const formats::TCellFont font = formats::ResolveFont(node);
        EXPECT_EQ(font.Font.Name, c.Font.Font.Name) << c.Path;
        EXPECT_EQ(font.Font.Size, c.Font.Font.Size) << c.Path;
        EXPECT_EQ(font.Font.Styles, c.Font.Font.Styles) << c.Path;
        EXPECT_EQ(font.Color, c.Font.Color) << c.Path;
    }
}

TEST(ProductVersion, NameAndVersionAreTheBuildProjects)
{
    std::ifstream in(std::string(TARVILEX_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    const std::string cmake = text.str();
    ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\((\w+)\s+VERSION\s+([0-9.]+))")));
    EXPECT_EQ(formats::ProductName(), m[1].str());
    EXPECT_EQ(formats::ProductVersion(), m[2].str());
    // Every page context starts with it, as the page footer shows it.
    EXPECT_EQ(formats::TPageContext().ProductName, m[1].str());
}
