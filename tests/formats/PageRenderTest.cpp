// The page painter, read back through a recording paint device: what each
// cell shows, frames, fills, hidden cells, text placement, the page bands
// with the logo, pages of a paginated list and the sample page.
#include "formats/FontMetricsMeasureUnit.h"
#include "formats/FormatGeometryUnit.h"
#include "formats/PageRenderUnit.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/formats/PageLayoutTestSupport.h"
#include "tests/formats/RenderTestSupport.h"

#include <QFontMetricsF>


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rendertest::TDrawing;
using rendertest::TRecordingDevice;

// A print format from the XML of its `page` children. Cells without a width
// or height fill their parent, without a margin have 2, and without
// `parentfont` inherit; the page's font is Times New Roman 10.
struct TSmallFormat {
    // Wraps the given bands in a listformat root with a 2102 × 2972 sheet and a page at (100, 100)
    // sized 1902 × 2772, then completes every band. rootExtra is pasted straight after the
    // dateseparator attribute, so it must start with a space.
    explicit TSmallFormat(const std::string &bands, const std::string &rootExtra = "")
    {
        // The title holds two language variants split by "|"; with the fixture's language index 1
        // the page shows the second, "Calls", as the title case expects.
        const std::string text = "<listformat title=\"Hívások|Calls\" width=\"2102\" height=\"2972\" listfilename=\"LIST-ID\" "
                                  "dateseparator=\".\"" + rootExtra + ">"
                                  "<page left=\"100\" top=\"100\" width=\"1902\" height=\"2772\" fontname=\"Times New Roman\" "
                                  "fontsize=\"10\" fontcolor=\"0\" fontstyles=\"\" parentfont=\"False\" visible=\"True\">" +
                                  bands + "</page></listformat>";
        // An EXPECT rather than an ASSERT, since a constructor cannot return from the test;
        // streaming the text shows the XML that failed to parse.
        EXPECT_TRUE(Document.load_string(text.c_str())) << text;
        // Only the page's children are completed, because the page element is written here with
        // all its attributes already.
        for (pugi::xml_node band : Page().children()) Complete(band);
    }
    // Completes one element and then its subtree. Attributes are added before the children are
    // visited, so a nested cell copies its parent's already completed width and height. For
    // example, a header with height 100 gives a cell without a height 100 as well, and a band with
    // no width gets the page's 1902.
    static void Complete(pugi::xml_node e)
    {
        for (const char *name : {"width", "height"})
            if (!e.attribute(name)) e.append_attribute(name) = e.parent().attribute(name).value();
        // The default margin of 2 is why later expectations add 2 to a band's position, as in 100
        // + 300 + 2 for the title's top.
        if (!e.attribute("margin")) e.append_attribute("margin") = "2";
        // Inheriting by default means a cell climbs to the page, whose parentfont is False, so it
        // ends at Times New Roman 10.
        if (!e.attribute("parentfont")) e.append_attribute("parentfont") = "True";
        for (pugi::xml_node c : e.children()) Complete(c);
    }
    // These accessors return pugi::xml_node handles, which stay writable even through a const
    // format. That is why tests can add or change attributes on a const TSmallFormat. A band name
    // that is not present gives an empty node.
    pugi::xml_node Root() const { return Document.document_element(); }
    pugi::xml_node Page() const { return Root().child("page"); }
    pugi::xml_node Band(const char *name) const { return Page().child(name); }

    // Owns every node that the accessors hand out, so those handles are only valid while the
    // format lives.
    pugi::xml_document Document;
};

// Each provider answers with its own name, the level and the cell.
formats::TValueProviders NamingProviders()
{
    // The order is item, control break, subtotal, total, as the expected texts "item:", "break0:",
    // "sub1:" and "total:" show. Each answer names its provider, level and cell, so a test can see
    // which provider the painter asked and at which level.
    return {
        [](const std::string &name) { return "item:" + name; },
        [](int level, const std::string &name) { return "break" + std::to_string(level) + ":" + name; },
        [](int level, const std::string &name) { return "sub" + std::to_string(level) + ":" + name; },
        [](const std::string &name) { return "total:" + name; },
    };
}

// Fixed context values for every band test. PageNumber 2 with PageCount "7" yields "Page: 2/7".
// RecordCount "300" fills the "#" of pageinfo. ProductName is set apart from
// formats::ProductName() so that the footer test can tell the two apart.
formats::TPageContext Context()
{
    formats::TPageContext c;
    c.PageNumber = 2;
    c.DateText = "2024.03.05 10:20";
    c.Firm = "Acme Kft.";
    // An empty remark makes a remark cell drop its whole label, as the remark case expects "".
    c.Remark = "";
    c.PeriodText = "2024.02.01 - 2024.02.29";
    c.PageCount = "7";
    c.RecordCount = "300";
    c.ListId = "L-0042";
    c.ProductName = "The Product";
    return c;
}

// Draws a single band onto a recording device and returns what was recorded. The inner scope
// destroys the QPainter, which ends painting, before Drawing is read.
TDrawing DrawBand(const TSmallFormat &format, const char *band, const formats::TValueProviders &providers,
                  const formats::TPageContext &context = Context())
{
    TRecordingDevice device;
    {
        QPainter canvas(&device);
        // 100, 100 is the page's left and top, so a cell at left 10, top 20 of a band at 0, 0
        // lands at (110, 120), as the frame test expects.
        formats::DrawElement(canvas, 100, 100, format.Band(band), format.Root(), context, providers);
    }
    return device.Drawing;
}

// Plays a recorded page picture back into the full 2102 × 2972 sheet rectangle, one device unit
// per page unit, so replayed positions compare directly with directly drawn ones.
TDrawing Replay(const QPicture &picture)
{
    TRecordingDevice device;
    {
        QPainter canvas(&device);
        formats::PlayPagePicture(canvas, picture, QRectF(0, 0, 2102, 2972));
    }
    return device.Drawing;
}

// Fonts and painting need the GUI application. Language index 1 selects the second "|" variant of
// each label ("Calls", "Total pcs"), and the index is reset to 0 after each test for other tests.
class PageRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rendertest::EnsureGuiApplication(); }
    void SetUp() override { dictionary::SetLanguageIndex(1); }
    void TearDown() override { dictionary::SetLanguageIndex(0); }
};

}  // namespace

// ---- what a cell shows ------------------------------------------------------

TEST_F(PageRender, CellTextsByBandFieldAndPlaceholder)
{
    // One cell in one band, drawn once with the naming providers and once with an empty provider
    // set.
    struct TCase {
        const char *Band, *Cell;
        // With no providers, a data cell shows "XXX" in place of its value, as every data case
        // here expects.
        const char *WithProviders, *WithoutProviders;   // "" when nothing is drawn
    } cases[] = {
        // Data cells: exactly the provider's text, or put in for "%".
        {"item", "<EXTENSION fixtext=\"\" fieldid=\"EXTENSION\"/>", "item:EXTENSION", "XXX"},
        {"item", "<COST fixtext=\"Total: %\" fieldid=\"COST\"/>", "Total: item:COST", "Total: XXX"},
        {"item", "<RATE fixtext=\"100%% of %\" fieldid=\"RATE\"/>", "100% of item:RATE", "100% of XXX"},
        {"item", "<T fixtext=\"\"><COST_T fixtext=\"\" fieldid=\"COST_T\"/></T>", "item:COST_T", "XXX"},
        {"controlbreak_0", "<EXTENSION fixtext=\"Extension: %\" fieldid=\"EXTENSION\"/>", "Extension: break0:EXTENSION",
         "Extension: XXX"},
        {"subtotal_1", "<COST fixtext=\"\" fieldid=\"COST\"/>", "sub1:COST", "XXX"},
        {"total", "<T fixtext=\"\"><PIECE_T fixtext=\"\" fieldid=\"PIECE_T\"/></T>", "total:PIECE_T", "XXX"},
        // Header cells, group sub-cells included, show their labels.
        {"header", "<T fixtext=\"Összesen|Total\"><PIECE_T fixtext=\"db|pcs\" fieldid=\"PIECE_T\"/></T>",
         "Total pcs", "Total pcs"},
        // The names of subtotal and total rows never take a value.
        {"subtotal_0", "<subtotalname fixtext=\"Subtotal\" fieldid=\"subtotalname\"/>", "Subtotal", "Subtotal"},
        {"subtotal_0", "<subtotalname fixtext=\"Subtotal: %\" fieldid=\"subtotalname\"/>", "", ""},
        {"total", "<totalname fixtext=\"Grand total\" fieldid=\"totalname\"/>", "Grand total", "Grand total"},
        {"total", "<totalname fixtext=\"Grand total: %\" fieldid=\"totalname\"/>", "", ""},
        // Page context.
        {"pagefooter", "<pageinfo fixtext=\"Tételszám: # Oldalszám: %/@|Items: # Page: %/@\" fieldid=\"pageinfo\"/>",
         "Items: 300 Page: 2/7", "Items: 300 Page: 2/7"},
        {"pageheader", "<pagenumber fixtext=\"%. oldal|Page: %\" fieldid=\"pagenumber\"/>", "Page: 2", "Page: 2"},
        {"pageheader", "<date fixtext=\"A lista készült: %|List is produced: %\" fieldid=\"date\"/>",
         "List is produced: 2024.03.05 10:20", "List is produced: 2024.03.05 10:20"},
        {"pageheader", "<firm fixtext=\"\" fieldid=\"firm\"/>", "Acme Kft.", "Acme Kft."},
        {"pageheader1", "<title fixtext=\"\" fieldid=\"title\"/>", "Calls", "Calls"},
        {"pageheader1", "<period fixtext=\"Period: %\" fieldid=\"period\"/>", "Period: 2024.02.01 - 2024.02.29",
         "Period: 2024.02.01 - 2024.02.29"},
        {"pageheader1", "<remark fixtext=\"Remark: %\" fieldid=\"remark\"/>", "", ""},   // the whole label goes
        {"pagefooter", "<listid fixtext=\"\" fieldid=\"listid\"/>", "L-0042", "L-0042"},
        {"pageheader", "<inserted fixtext=\"Rögzített|Fixed\" fieldid=\"inserted\"/>", "Fixed", "Fixed"},
    };
    // Each case builds a band of the named kind at 0, 0, 1902 wide and 100 high, holding only the
    // case's cell.
    for (const TCase &c : cases) {
        // The band itself has an empty fixtext and fieldid, so only the cell's text reaches the
        // drawing.
        const std::string bandXml = std::string("<") + c.Band + " left=\"0\" top=\"0\" width=\"1902\" height=\"100\" "
                                    "fixtext=\"\" fieldid=\"\">" + c.Cell + "</" + c.Band + ">";
        const TSmallFormat format(bandXml);
        // Joins the trimmed texts with single spaces, so a header group and its sub-cell read
        // "Total pcs", and a drawing with no text reads "".
        const auto joined = [](const TDrawing &d) {
            std::string out;
            for (const std::string &t : d.TrimmedTexts()) out += (out.empty() ? "" : " ") + t;
            return out;
        };
        EXPECT_EQ(joined(DrawBand(format, c.Band, NamingProviders())), c.WithProviders) << c.Cell;
        // {} is an empty TValueProviders, which makes data cells fall back to the placeholder.
        EXPECT_EQ(joined(DrawBand(format, c.Band, {})), c.WithoutProviders) << c.Cell;
    }
}

// The footer band has fieldid "pagefooter" and draws the context's product name itself, in front
// of its listid child.
TEST_F(PageRender, TheFooterBandShowsTheProductName)
{
    const TSmallFormat format("<pagefooter top=\"2700\" height=\"72\" fixtext=\"\" fieldid=\"pagefooter\" alignment=\"5\">"
                              "<listid left=\"951\" width=\"951\" fixtext=\"\" fieldid=\"listid\"/></pagefooter>");
    // The band's own text comes before its child's text in drawing order.
    EXPECT_EQ(DrawBand(format, "pagefooter", {}).TrimmedTexts(), (std::vector<std::string>{"The Product", "L-0042"}));
    // A default TPageContext carries formats::ProductName(), so a footer still shows the product
    // when a caller sets nothing.
    EXPECT_EQ(DrawBand(format, "pagefooter", {}, formats::TPageContext()).TrimmedTexts().at(0), formats::ProductName());
}

// ---- frames, fills and hidden cells ------------------------------------------

TEST_F(PageRender, FramesFollowPenWidthAndSides)
{
    // The cell lies at (100 + 10, 100 + 20) on the canvas, 300 × 50.
    const QPolygonF top{{110, 120}, {410, 120}}, bottom{{110, 170}, {410, 170}};
    // Frames are drawn as one polyline per recorded line, in page units offset by the page and
    // band positions.
    const QPolygonF left{{110, 120}, {110, 170}}, right{{410, 120}, {410, 170}};
    // When all four sides are framed, one closed five-point outline is expected in place of four
    // separate lines.
    const QPolygonF outline{{110, 120}, {110, 170}, {410, 170}, {410, 120}, {110, 120}};
    // Sides lists topframe, bottomframe, leftframe and rightframe in that order, one 'T' or 'F'
    // each.
    struct TCase {
        const char *Sides;   // topframe, bottomframe, leftframe, rightframe
        int PenWidth;
        std::vector<QPolygonF> Lines;
    } cases[] = {
        {"TTTT", 0, {}},   // no pen, no frame
        {"TTTT", 3, {outline}},
        {"TFTF", 2, {top, left}},
        {"FTFT", 1, {bottom, right}},
        {"FFFF", 5, {}},
        {"TTTF", 1, {top, bottom, left}},
    };
    for (const TCase &c : cases) {
        // Turns the case letter at position i into the "True" or "False" text the format uses.
        const auto side = [&](int i) { return std::string(c.Sides[i] == 'T' ? "True" : "False"); };
        const std::string cell = "<c left=\"10\" top=\"20\" width=\"300\" height=\"50\" topframe=\"" + side(0) +
                                 "\" bottomframe=\"" + side(1) + "\" leftframe=\"" + side(2) + "\" rightframe=\"" +
                                 side(3) + "\" penwidth=\"" + std::to_string(c.PenWidth) +
                                 "\" pencolor=\"16711680\" fixtext=\"\" fieldid=\"\"/>";
        // The band's width is inherited from the page, and the cell's own size is given
        // explicitly.
        const TSmallFormat format("<header left=\"0\" top=\"0\" height=\"100\">" + cell + "</header>");
        const TDrawing d = DrawBand(format, "header", {});
        // An ASSERT, because the loop below indexes c.Lines with d.Lines' indices and needs equal
        // sizes.
        ASSERT_EQ(d.Lines.size(), c.Lines.size()) << c.Sides << " " << c.PenWidth;
        for (std::size_t i = 0; i < d.Lines.size(); ++i) {
            EXPECT_EQ(d.Lines[i].Points, c.Lines[i]) << c.Sides << " line " << i;
            // The pen width is the penwidth attribute taken unscaled, in page units.
            EXPECT_EQ(d.Lines[i].Pen.widthF(), c.PenWidth);
            EXPECT_EQ(d.Lines[i].Pen.color(), QColor(Qt::blue));   // 0xFF0000 holds blue in the high byte
        }
    }
}

// Only cell a fills: b has a brush colour but isbackground False. b's height comes from the band
// (100) through Complete.
TEST_F(PageRender, BackgroundFillsTheCellRectangle)
{
    const TSmallFormat format("<header left=\"0\" top=\"0\" height=\"100\">"
                              "<a left=\"10\" top=\"20\" width=\"300\" height=\"50\" isbackground=\"True\" brushcolor=\"65535\"/>"
                              "<b left=\"310\" width=\"300\" isbackground=\"False\" brushcolor=\"255\"/></header>");
    const TDrawing d = DrawBand(format, "header", {});
    ASSERT_EQ(d.Rects.size(), 1u);
    EXPECT_EQ(d.Rects[0].Rect, QRectF(110, 120, 300, 50));
    // 65535 is 0x00FFFF, which sets the two low bytes.
    EXPECT_EQ(d.Rects[0].Brush.color(), QColor(255, 255, 0));   // red and green bytes
}

TEST_F(PageRender, AnInvisibleCellHidesItsWholeSubtree)
{
    // Every hidden cell gets a top frame and a black fill. Any line or rectangle in the drawing
    // would therefore show that a hidden cell was painted.
    const char *frame = " penwidth=\"1\" topframe=\"True\" isbackground=\"True\" brushcolor=\"0\"";
    const TSmallFormat format(std::string("<item left=\"0\" top=\"0\" height=\"50\">"
                                          "<T left=\"0\" width=\"600\" visible=\"False\"") + frame + ">"
                              "<COST_T visible=\"True\" fixtext=\"\" fieldid=\"COST_T\"" + frame + "/></T>"
                              "<S_0 left=\"600\" width=\"600\" visible=\"True\">"
                              "<COST_0 visible=\"False\" fixtext=\"\" fieldid=\"COST_0\"" + frame + "/>"
                              "<PIECE_0 visible=\"True\" fixtext=\"\" fieldid=\"PIECE_0\"/></S_0></item>");
    // T is hidden although its COST_T says visible. S_0 is shown but its COST_0 is hidden. PIECE_0
    // has no frame, so only its text may appear.
    const TDrawing d = DrawBand(format, "item", NamingProviders());
    EXPECT_EQ(d.TrimmedTexts(), std::vector<std::string>{"item:PIECE_0"});
    EXPECT_TRUE(d.Lines.empty());
    EXPECT_TRUE(d.Rects.empty());
    // A hidden band hides everything in it.
    format.Band("item").append_attribute("visible") = "False";
    // Hiding the band, which was changed through the const format's node handle, removes even
    // PIECE_0.
    EXPECT_TRUE(DrawBand(format, "item", NamingProviders()).Texts.empty());
}

// ---- text placement ----------------------------------------------------------

TEST_F(PageRender, TextIsPlacedByAlignmentInsideTheMargins)
{
    // The cell is (110, 120)-(510, 220); with margin 5 the text box is
    // (115, 125)-(505, 215), its centre (310, 170).
    struct TCase {
        // The low two bits give horizontal placement (0 left, 1 centre, 2 right). Bits 2 and 3
        // give vertical placement (0 top, 1 centre, 2 bottom).
        int Alignment;
        double X, Y;   // where the text's left edge, centre or right edge (top, centre, bottom) must be
    } cases[] = {
        {0, 115, 125},   // left, top
        {6, 505, 170},   // right, centre
        {5, 310, 170},   // centre, centre
        {10, 505, 215},  // right, bottom
        {4, 115, 170},   // left, centre
        {9, 310, 215},   // centre, bottom
    };
    for (const TCase &c : cases) {
        const TSmallFormat format("<header left=\"0\" top=\"0\" height=\"300\"><c left=\"10\" top=\"20\" width=\"400\" "
                                  "height=\"100\" margin=\"5\" fixtext=\"Extension\" fieldid=\"\" alignment=\"" +
                                  std::to_string(c.Alignment) + "\"/></header>");
        const TDrawing d = DrawBand(format, "header", {});
        ASSERT_EQ(d.Texts.size(), 1u) << c.Alignment;
        EXPECT_EQ(d.Texts[0].Text, " Extension ");   // one space before and one after
        const QRectF box = d.Texts[0].Box;
        const double x[] = {box.left(), box.center().x(), box.right()};
        const double y[] = {box.top(), box.center().y(), box.bottom()};
        // The arrays are indexed by those bits. For 6, 6 & 3 = 2 checks the right edge at 505, and
        // (6 >> 2) & 3 = 1 checks the vertical centre at 170.
        EXPECT_NEAR(x[c.Alignment & 3], c.X, 0.5) << c.Alignment;
        EXPECT_NEAR(y[(c.Alignment >> 2) & 3], c.Y, 0.5) << c.Alignment;
        EXPECT_NEAR(box.height(), formats::FontCellHeight(10), 1) << c.Alignment;   // 35 units
    }
}

TEST_F(PageRender, ALongTextIsCutWithAnEllipsisAndTheMeasureAgrees)
{
    // Drawing and measuring use one font: a cell exactly as wide as the
    // measured text (and its margins) shows it whole, one unit less cuts it.
    const formats::TFontMetricsMeasure measure;
    const formats::TTextFont font{"Arial", 10, dictionary::fsBold};
    const std::string text = "Called number of the extension";
    // The margin of 3 counts on both sides, hence 2 × 3. The extra 2 absorbs rounding between the
    // measured and drawn widths.
    const int fits = measure.TextWidth(" " + text + " ", font) + 2 + 2 * 3;   // rounding, margins
    // fits must show the whole text, while fits - 12 and 120 are too narrow and must be cut.
    for (int width : {fits, fits - 12, 120}) {
        const TSmallFormat format("<header left=\"0\" top=\"0\" height=\"100\"><c width=\"" + std::to_string(width) +
                                  "\" margin=\"3\" parentfont=\"False\" fontname=\"Arial\" fontsize=\"10\" fontcolor=\"255\" "
                                  "fontstyles=\"Bold\" fixtext=\"" + text + "\" fieldid=\"\"/></header>");
        const TDrawing d = DrawBand(format, "header", {});
        ASSERT_EQ(d.Texts.size(), 1u);
        const QString shown = QString::fromStdString(d.Texts[0].Text);
        if (width == fits) {
            EXPECT_EQ(shown.trimmed().toStdString(), text);
        } else {
            // U+2026 is the horizontal ellipsis. A cut text must end with it.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // Without its ellipsis, the shown text must be a prefix of the padded text, leading
            // space included.
            EXPECT_TRUE(QString::fromStdString(" " + text).startsWith(shown.chopped(1))) << shown.toStdString();
        }
        // The text box never exceeds the cell width minus both margins (width - 6), with 0.01 of
        // tolerance for floating point.
        EXPECT_LE(d.Texts[0].Box.width(), width - 6 + 0.01) << width;
        // Arial is drawn with its installed twin.
        EXPECT_EQ(d.Texts[0].Font.family().toStdString(), "Liberation Sans");
        EXPECT_TRUE(d.Texts[0].Font.bold());
        // fontcolor 255 sets only the low byte, which is red in this colour order.
        EXPECT_EQ(d.Texts[0].Color, QColor(Qt::red));
    }
}

TEST_F(PageRender, OverLongTextsAreCutTo255Characters)
{
    // The band is 100000 wide, so only the character limit can shorten the text, not the ellipsis
    // cut.
    const TSmallFormat format("<header left=\"0\" top=\"0\" height=\"100\" width=\"100000\"><c fixtext=\"" +
                              std::string(300, 'x') + "\" fieldid=\"\"/></header>");
    const TDrawing d = DrawBand(format, "header", {});
    ASSERT_EQ(d.Texts.size(), 1u);
    // The drawn string is 255 characters: the leading space plus 254 of the 300 x's, with the
    // trailing space lost to the cut.
    EXPECT_EQ(d.Texts[0].Text, " " + std::string(254, 'x'));
}

// ---- page bands and the logo ---------------------------------------------------

TEST_F(PageRender, PageHeaderCarriesTheLogoAtThePageCorner)
{
    const QImage logo = formats::LogoBitmap();
    ASSERT_EQ(logo.size(), QSize(160, 60));   // the shipped bitmap
    const TSmallFormat format("<pageheader left=\"0\" top=\"0\" height=\"300\"><firm left=\"951\" width=\"951\" height=\"100\" "
                              "fixtext=\"\" fieldid=\"firm\" alignment=\"6\"/></pageheader>"
                              "<pageheader1 left=\"0\" top=\"300\" height=\"300\"><title height=\"100\" fixtext=\"\" "
                              "fieldid=\"title\"/></pageheader1>"
                              "<pagefooter left=\"0\" top=\"2700\" height=\"72\"><listid fixtext=\"\" fieldid=\"listid\"/></pagefooter>");
    const formats::TPageContext context = Context();
    TRecordingDevice device;
    {
        QPainter canvas(&device);
        // The three page bands are drawn by their own functions onto one device. The single image
        // expected below shows that only one of them draws the logo.
        formats::DrawPageHeader(canvas, format.Root(), context, {});
        formats::DrawPageHeader1(canvas, format.Root(), context, {});
        formats::DrawPageFooter(canvas, format.Root(), context, {});
    }
    const TDrawing &d = device.Drawing;
    ASSERT_EQ(d.Images.size(), 1u);
    // The 160 × 60 pixel logo at 1.5 page units per pixel covers 240 × 90 units at the page corner
    // (100, 100).
    EXPECT_EQ(d.Images[0].Target, QRectF(100, 100, 240, 90));   // 1.5 page units per pixel
    EXPECT_EQ(d.Images[0].Size, QSize(160, 60));
    // Each band at the page's position, moved down by its own top.
    ASSERT_TRUE(d.Find("Acme Kft.") && d.Find("Calls") && d.Find("L-0042"));
    // Alignment 6 puts the firm at the right edge: page left 100 + cell left 951 + width 951 -
    // margin 2 = 100 + 1902 - 2.
    EXPECT_NEAR(d.Find("Acme Kft.")->Box.right(), 100 + 1902 - 2, 0.5);
    // A band's text sits at the page top plus the band's own top plus the margin 2.
    EXPECT_NEAR(d.Find("Calls")->Box.top(), 100 + 300 + 2, 0.5);
    EXPECT_NEAR(d.Find("L-0042")->Box.top(), 100 + 2700 + 2, 0.5);
}

// ---- pages of a list -----------------------------------------------------------

namespace {

// Every flowing band draws a top frame line across the page, so its place
// is where the line is.
const char *kPagedBands =
    "<pageheader left=\"0\" top=\"0\" height=\"200\"><pagenumber height=\"100\" fixtext=\"Page: %\" fieldid=\"pagenumber\"/></pageheader>"
    "<pageheader1 left=\"0\" top=\"200\" height=\"100\" firstpageonly=\"True\"><title fixtext=\"\" fieldid=\"title\"/></pageheader1>"
    "<controlbreak_0 left=\"0\" top=\"999\" height=\"60\" penwidth=\"1\" topframe=\"True\"><EXTENSION fixtext=\"Ext %\" fieldid=\"EXTENSION\"/></controlbreak_0>"
    "<header left=\"0\" top=\"999\" height=\"80\" penwidth=\"1\" topframe=\"True\"><NUMBER fixtext=\"Number\" fieldid=\"NUMBER\"/></header>"
    "<item left=\"0\" top=\"999\" height=\"50\" penwidth=\"1\" topframe=\"True\"><NUMBER fixtext=\"\" fieldid=\"NUMBER\"/></item>"
    "<subtotal_0 left=\"0\" top=\"999\" height=\"40\" penwidth=\"1\" topframe=\"True\"><COST fixtext=\"Sub %\" fieldid=\"COST\"/></subtotal_0>"
    "<total left=\"0\" top=\"999\" height=\"70\" penwidth=\"1\" topframe=\"True\"><COST fixtext=\"Total %\" fieldid=\"COST\"/></total>"
    "<pagefooter left=\"0\" top=\"2700\" height=\"72\"><pageinfo fixtext=\"Items: # Page: %/@\" fieldid=\"pageinfo\"/></pagefooter>";

// Collects the y of the first point of each recorded line. In kPagedBands only the flowing bands
// have a frame, one top line each, so the list holds their tops in drawing order.
std::vector<double> LineTops(const TDrawing &d)
{
    std::vector<double> tops;
    for (const auto &line : d.Lines) tops.push_back(line.Points.first().y());
    return tops;
}

// Reads rows and groups like an output read set; the providers answer for
// what was read last.
struct TFakeList {
    // Reads logs every row and group read as "id/level" in call order. Row and Group keep the last
    // ids, so providers answer for the current record.
    std::vector<std::string> Reads;
    std::string Row, Group;
    // The callbacks capture this, so the TFakeList must outlive every use of the returned
    // TPageRows.
    formats::TPageRows Rows()
    {
        return {[this](std::int32_t p, std::int32_t level) {
                    Row = std::to_string(p);
                    Reads.push_back("row " + Row + "/" + std::to_string(level));
                },
                [this](std::int32_t g, std::int32_t level) {
                    Group = std::to_string(g);
                    Reads.push_back("group " + Group + "/" + std::to_string(level));
                }};
    }
    formats::TValueProviders Providers()
    {
        // Item cells show the last row, control breaks the last group, subtotals "sum" with the
        // last group, and totals a fixed "all".
        return {[this](const std::string &) { return "row" + Row; },
                [this](int, const std::string &) { return "group" + Group; },
                [this](int, const std::string &) { return "sum" + Group; },
                [](const std::string &) { return std::string("all"); }};
    }
};

}  // namespace

TEST_F(PageRender, PagesReplayTheirLayoutEntriesBelowTheHeaders)
{
    using namespace pagingtest;
    const TSmallFormat format(kPagedBands);
    formats::TPagination pages;
    // The entry of kind 9 adds no line, read or text in page 2's expectations. Page 2's tops step
    // only through the group, header, row, subtotal and total bands.
    pages.PageLayout = {Group(1, 0), Head(), Rows(1, 2, 1), Sub(1, 0), PageEnd(),
                        Group(2, 0), Head(), Rows(3, 1, 1), {TEntryKind(9), 5, 5, 5}, Sub(2, 0), Total(), PageEnd()};
    // PageIndex holds each page's first entry in PageLayout: page 2 starts at 5, right after the
    // first PageEnd at index 4.
    pages.PageIndex = {0, 5};
    struct TCase {
        int Page;
        // Page 1 starts at 400 = 100 + 200 + 100. The control break's 60 gives 460, the header's
        // 80 gives 540, and each 50-unit row gives 590 and then 640.
        std::vector<double> Tops;   // worked by hand from the band heights
        std::vector<std::string> Reads, Texts;
    } cases[] = {
        // Page 1: below the page header (100 + 200) and the first-page header (100).
        {1, {400, 460, 540, 590, 640},
         {"group 1/0", "row 1/1", "row 2/1", "group 1/0"},
         {"Page: 1", "Calls", "Items: 300 Page: 1/2", "Ext group1", "Number", "row1", "row2", "Sub sum1"}},
        // Page 2: no first-page header, the bands start right below the page header.
        {2, {300, 360, 440, 490, 530},
         {"group 2/0", "row 3/1", "group 2/0"},
         {"Page: 2", "Items: 300 Page: 2/2", "Ext group2", "Number", "row3", "Sub sum2", "Total all"}},
    };
    // An output keeps what it read of its format from page to page: the
    // second page drawn with the kept reads must come out the same.
    formats::TPaintCache kept;
    // Every case runs twice, first without a cache and then with one cache shared across both
    // pages, and both passes must match the same expectations.
    for (formats::TPaintCache *cache : {static_cast<formats::TPaintCache *>(nullptr), &kept})
        for (const TCase &c : cases) {
            const std::string what = "page " + std::to_string(c.Page) + (cache ? " kept" : "");
            // A fresh list per page, so Reads holds only that page's reads, and providers do not
            // see the previous page's row.
            TFakeList list;
            TRecordingDevice device;
            {
                QPainter canvas(&device);
                formats::DrawPage(canvas, format.Root(), pages, c.Page, Context(), list.Providers(), list.Rows(), cache);
            }
            EXPECT_EQ(LineTops(device.Drawing), c.Tops) << what;
            EXPECT_EQ(list.Reads, c.Reads) << what;
            EXPECT_EQ(device.Drawing.TrimmedTexts(), c.Texts) << what;
            EXPECT_EQ(device.Drawing.Images.size(), 1u);   // the logo on every page
        }
    // Stored tops of flowing bands play no part, and drawing writes none.
    EXPECT_EQ(formats::IntegerAttribute(format.Band("item"), "top"), 999);
}

// With firstpageonly False, page 2 also gets the 100-unit first-page header. Its header starts at
// 400, the row at 480 and the total at 530.
TEST_F(PageRender, FirstPageHeaderOnEveryPageUnlessFirstPageOnly)
{
    using namespace pagingtest;
    const TSmallFormat format(kPagedBands);
    // Changing the attribute through the node handle keeps every other band of kPagedBands as it
    // is.
    format.Band("pageheader1").attribute("firstpageonly") = "False";
    formats::TPagination pages;
    pages.PageLayout = {Head(), Rows(1, 1, 0), PageEnd(), Head(), Rows(2, 1, 0), Total(), PageEnd()};
    pages.PageIndex = {0, 3};
    TFakeList list;
    TRecordingDevice device;
    {
        QPainter canvas(&device);
        formats::DrawPage(canvas, format.Root(), pages, 2, Context(), list.Providers(), list.Rows());
    }
    EXPECT_EQ(LineTops(device.Drawing), (std::vector<double>{400, 480, 530}));
    EXPECT_TRUE(device.Drawing.Find("Calls"));
    // The pagination has two pages, so asking for page 3 throws std::out_of_range instead of
    // drawing.
    EXPECT_THROW(formats::RenderPage(format.Root(), pages, 3, Context(), list.Providers(), list.Rows()),
                 std::out_of_range);
}

TEST_F(PageRender, ThePagePictureIsTheSheetInPageUnits)
{
    using namespace pagingtest;
    const TSmallFormat format(kPagedBands);
    formats::TPagination pages;
    pages.PageLayout = {Head(), Rows(1, 3, 0), Total(), PageEnd()};
    pages.PageIndex = {0};
    // Separate lists for the direct drawing and the recording, so each sees its own sequence of
    // reads.
    TFakeList direct, recorded;
    TRecordingDevice device;
    {
        QPainter canvas(&device);
        formats::DrawPage(canvas, format.Root(), pages, 1, Context(), direct.Providers(), direct.Rows());
    }
    const QPicture picture = formats::RenderPage(format.Root(), pages, 1, Context(), recorded.Providers(), recorded.Rows());
    // The picture's bounds are the sheet from the listformat's width and height, not just the
    // drawn content.
    EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 2102, 2972));
    const TDrawing replayed = Replay(picture);
    EXPECT_EQ(replayed.TrimmedTexts(), device.Drawing.TrimmedTexts());
    // Header at 400, three rows at 480, 530 and 580, and the total at 630.
    EXPECT_EQ(LineTops(replayed), (std::vector<double>{400, 480, 530, 580, 630}));
    ASSERT_EQ(replayed.Texts.size(), device.Drawing.Texts.size());
    // Text positions may differ by rounding between the recorded and direct paths, hence 0.5 of
    // tolerance.
    for (std::size_t i = 0; i < replayed.Texts.size(); ++i)
        EXPECT_NEAR(replayed.Texts[i].Box.left(), device.Drawing.Texts[i].Box.left(), 0.5) << replayed.Texts[i].Text;
    ASSERT_EQ(replayed.Images.size(), 1u);
    EXPECT_EQ(replayed.Images[0].Target, QRectF(100, 100, 240, 90));
}

// ---- the sample page -----------------------------------------------------------

TEST_F(PageRender, SamplePageStacksEveryBandAndShowsPlaceholders)
{
    formattest::TFormatFixture f(formattest::kDetailedType);
    const pugi::xml_node root = f.Build("normal", 0);
    ASSERT_EQ(formats::ControlBreakCount(root), 1);
    // The sample context fills placeholder values: 10000 records and "LIST-IDENTIFIER" as the list
    // id.
    const formats::TPageContext context = formats::SamplePageContext(root, "Acme Kft.");
    EXPECT_EQ(context.RecordCount, "10000");
    EXPECT_EQ(context.ListId, "LIST-IDENTIFIER");
    TRecordingDevice device;
    {
        QPainter canvas(&device);
        formats::DrawSamplePage(canvas, root, context);
    }
    // The flowing bands stack below both page headers, in this order.
    int y = formats::IntegerAttribute(f.Band("pageheader"), "height") + formats::IntegerAttribute(f.Band("pageheader1"), "height");
    // After drawing, each flowing band's stored top equals the sum of the heights above it,
    // starting below both page headers. Its absolute rectangle adds the page top of 100.
    for (const char *band : {"controlbreak_0", "header", "item", "subtotal_0", "total"}) {
        EXPECT_EQ(formats::IntegerAttribute(f.Band(band), "top"), y) << band;
        const dictionary::TRect r = formats::GetAbsoluteRect(f.Band(band));
        EXPECT_EQ(r.Top, 100 + y) << band;
        y += formats::IntegerAttribute(f.Band(band), "height");
    }
    const TDrawing &d = device.Drawing;
    // The sample footer reports 10000 items on page 1 of 100.
    ASSERT_TRUE(d.Find("Items: 10000 Page: 1/100"));
    EXPECT_TRUE(d.Find("Acme Kft."));
    EXPECT_TRUE(d.Find("Remark: XXX"));
    EXPECT_TRUE(d.Find("LIST-IDENTIFIER"));
    // Every data cell of the item row shows the placeholder text.
    const dictionary::TRect item = formats::GetAbsoluteRect(f.Band("item"));
    // Counts texts whose box lies wholly inside the item band's absolute rectangle. Each of them
    // must be the placeholder.
    int placeholders = 0;
    for (const auto &t : d.Texts) {
        if (t.Box.top() < item.Top || t.Box.bottom() > item.Bottom) continue;
        EXPECT_EQ(QString::fromStdString(t.Text).trimmed().toStdString(), "XXX");
        ++placeholders;
    }
    EXPECT_EQ(placeholders, 3);   // NUMBER, DURATION, COST of the list type
}

TEST_F(PageRender, NothingIsDrawnOutsideThePrintableArea)
{
    // A default page rasterised at 1 pixel per 2 page units: the margins stay blank.
    formattest::TFormatFixture f(formattest::kDetailedType);
    const pugi::xml_node root = f.Build("normal", 0);
    const QPicture picture = formats::RenderSamplePage(root, formats::SamplePageContext(root, "Acme Kft."));
    const QSize sheet = formats::SheetSize(root);
    ASSERT_EQ(sheet, QSize(2102, 2972));
    // Half the sheet in each direction: 1051 × 1486 pixels, starting white.
    QImage image(sheet / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter canvas(&image);
        // Plays the page picture scaled into the half-size target, so each pixel spans 2 page
        // units.
        formats::PlayPagePicture(canvas, picture, QRectF(QPointF(0, 0), QSizeF(sheet) / 2));
    }
    // The page rectangle from (100, 100) sized 1902 × 2772, halved to pixels.
    const QRect printable(100 / 2, 100 / 2, 1902 / 2, 2772 / 2);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++(printable.adjusted(-1, -1, 1, 1).contains(x, y) ? inside : outside);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 5000);   // the logo alone is 120 × 45 pixels here
}
