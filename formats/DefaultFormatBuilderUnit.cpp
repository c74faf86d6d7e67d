/*
 * Fills the list-format module's new format with a default layout for its list type. A print
 * format gets full geometry, fonts and frames; a CSV or Excel format gets only named cells, placed
 * by their order. Build reads the module's format type and list kind into members, then adds the
 * bands in a fixed order: page frame or CSV header bands, control breaks, header and item,
 * subtotals, total and page footer. Page, PageWidth, HeaderHeight and the flags carry state
 * between these steps, and the summary bands read the header and item cells. Empty "inserted"
 * cells keep CSV and Excel columns in step.
 */
#include "formats/DefaultFormatBuilderUnit.h"

#include "formats/FormatGeometryUnit.h"
#include "formats/ListFormatModuleUnit.h"
#include "model/CounterNamesUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <algorithm>

namespace formats {

namespace {

// Each page margin, in the units of the root's width and height; the page width is the root width
// less two margins.
constexpr int kMargin = 100;
constexpr int kSummaryHeight = 100;    // control-break, subtotal and total bands
constexpr int kFooterHeight = 50;
constexpr int kExcelHeaderBackground = 15790320;   // light grey

enum class TZoneRow { Header, Item, Summary };

// Number format of an Excel item column by its field identifier.
struct TExcelItemFormat {
    int Horizontal, Vertical, DataType, Decimals;
};

// IMPULSE is tested before the duration fields, so it keeps its own values even if IsDurationField
// also accepted it; any field not named here gets the last, general set.
TExcelItemFormat ExcelItemFormat(std::string_view id)
{
    if (id == "IMPULSE") return {2, 1, 4, 0};
    if (model::IsDurationField(id)) return {2, 1, 3, 0};
    if (id == "PRICE" || id == "READINPRICE") return {2, 1, 5, 2};
    if (id == "STRDATE") return {1, 1, 2, 0};
    return {0, 1, 1, 0};
}

void SetNumberFormat(pugi::xml_node cell, const TExcelItemFormat &f)
{
    SetAttribute(cell, "horizontalalignment", f.Horizontal);
    SetAttribute(cell, "verticalalignment", f.Vertical);
    SetAttribute(cell, "datatype", f.DataType);
    SetAttribute(cell, "decimals", f.Decimals);
}

// Gives a header cell a frame on all four sides (visible, width 2, colour 0), the grey background
// and bold Calibri 11.
void SetExcelHeaderLook(pugi::xml_node cell)
{
    SetAttribute(cell, "horizontalalignment", 1);
    SetAttribute(cell, "verticalalignment", 1);
    for (const char *side : {"leftvisible", "topvisible", "rightvisible", "bottomvisible"}) SetAttribute(cell, side, true);
    for (const char *side : {"leftwidth", "topwidth", "rightwidth", "bottomwidth"}) SetAttribute(cell, side, 2);
    for (const char *side : {"leftcolor", "topcolor", "rightcolor", "bottomcolor"}) SetAttribute(cell, side, 0);
    SetAttribute(cell, "backgroundcolor", kExcelHeaderBackground);
    SetAttribute(cell, "fontname", std::string_view("Calibri"));
    SetAttribute(cell, "fontsize", 11);
    SetAttribute(cell, "fontcolor", 0);
    SetAttribute(cell, "fontbold", true);
    SetAttribute(cell, "fontitalic", false);
    SetAttribute(cell, "fontunderline", false);
}

// A boolean attribute of the list type; missing or unreadable counts as false.
bool IsTrue(pugi::xml_node node, const char *name)
{
    // A TConversionError from an unreadable value is caught here, so one bad attribute only leaves
    // out a column or zone instead of ending the build.
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return false;
    try {
        return platform::TextToBoolean(a.value());
    } catch (const platform::TConversionError &) {
        return false;
    }
}

// A plain column holds a field of its own; "T" and the "S_" zone groups and
// counters do not.
bool IsPlainColumn(std::string_view name)
{
    // "IMPULSE" is plain, while "T", a zone group such as "S_A" and a counter cell with an
    // underscore are not; AddSummaryCells counts plain columns to know how many places to pad.
    return name != "T" && name.find('_') == std::string_view::npos;
}

}  // namespace

// Values of one band or cell; print formats write all of them, CSV and Excel
// formats only visible, fixtext, fieldid and name.
struct TDefaultFormatBuilder::TCell {
    // The defaults describe a plain, unframed, visible cell in 10-point Times New Roman; geometry
    // stays zero until a caller sets it.
    int Left = 0, Top = 0, Width = 0, Height = 0;
    std::string FontName = "Times New Roman";
    int FontSize = 10;
    dictionary::TFontStyles Styles = 0;
    bool ParentFont = true;
    bool Frames = false;
    int PenWidth = 0;
    bool Visible = true;
    std::string FixText, FieldId;
    int Alignment = -1;   // -1: no alignment attribute
    std::string Name;
};

TDefaultFormatBuilder::TDefaultFormatBuilder(TListFormatModule &module) : Module(module) {}

// ---- look-ups -------------------------------------------------------------

pugi::xml_node TDefaultFormatBuilder::ListTypeRoot() const
{
    return Module.ListType().ListType.Document().child("listtype");
}

pugi::xml_node TDefaultFormatBuilder::BreakLevel(int level) const
{
    return platform::ElementChild(ListTypeRoot().child("controlbreaks"), level);
}

std::string TDefaultFormatBuilder::TitleKey(std::string_view id) const
{
    return Module.ListFields().FieldTitle(id, Kind);
}

std::vector<std::string> TDefaultFormatBuilder::VisibleBreakIds(int level) const
{
    std::vector<std::string> ids;
    // Keeps document order, which sets the left-to-right order of the control-break cells; columns
    // whose visible flag is missing or unreadable are left out.
    for (pugi::xml_node column : platform::ElementChildren(BreakLevel(level)))
        if (IsTrue(column, "visible")) ids.push_back(column.attribute("id").value());
    return ids;
}

std::string TDefaultFormatBuilder::FirstBreakId(int level) const
{
    // Takes the first column whether it is visible or not; with no columns the null node yields an
    // empty id, which TitleKey then receives.
    const pugi::xml_node first = platform::ElementChildren(BreakLevel(level)).empty() ? pugi::xml_node() : platform::ElementChildren(BreakLevel(level))[0];
    return first.attribute("id").value();
}

std::vector<TDefaultFormatBuilder::TZone> TDefaultFormatBuilder::IncludedZones() const
{
    // A statistics list includes a zone only when the list type root has a true "code" attribute
    // for it, so zone code "A" needs a true codeA. Other kinds include every zone. The total zone
    // "T" is appended last under the same rule through codeT.
    const bool statistics = Kind == "statistics";
    const pugi::xml_node root = ListTypeRoot();
    std::vector<TZone> zones;
    const pugi::xml_node fields = Module.ListFields().ListFields.Document().child("fields");
    for (pugi::xml_node zone : platform::ElementChildren(fields.child("summarizedzones"))) {
        const std::string code = zone.attribute("code").value();
        if (!statistics || IsTrue(root, ("code" + code).c_str())) zones.push_back({code, zone.attribute("title").value()});
    }
    if (!statistics || IsTrue(root, "codeT")) zones.push_back({"T", "_Total"});
    return zones;
}

// ---- element writers ---------------------------------------------------------

pugi::xml_node TDefaultFormatBuilder::AddCell(pugi::xml_node parent, const char *element, const TCell &c)
{
    // CSV and Excel cells get only the four attributes listed for them, in place of the print set
    // of geometry, font, frame and colour values. The node is returned so callers can add
    // attributes of their own kind.
    pugi::xml_node node = parent.append_child(element);
    if (!Print) {
        SetAttribute(node, "visible", c.Visible);
        SetAttribute(node, "fixtext", c.FixText);
        SetAttribute(node, "fieldid", c.FieldId);
        SetAttribute(node, "name", c.Name);
        return node;
    }
    SetAttribute(node, "left", c.Left);
    SetAttribute(node, "top", c.Top);
    SetAttribute(node, "width", c.Width);
    SetAttribute(node, "height", c.Height);
    SetAttribute(node, "fontname", c.FontName);
    SetAttribute(node, "fontsize", c.FontSize);
    SetAttribute(node, "fontcolor", 0);
    SetAttribute(node, "fontstyles", dictionary::FontStyleToWords(c.Styles));
    SetAttribute(node, "parentfont", c.ParentFont);
    for (const char *side : {"leftframe", "rightframe", "topframe", "bottomframe"}) SetAttribute(node, side, c.Frames);
    SetAttribute(node, "penwidth", c.PenWidth);
    SetAttribute(node, "pencolor", 0);
    SetAttribute(node, "brushcolor", 16777215);
    SetAttribute(node, "isbackground", false);
    SetAttribute(node, "visible", c.Visible);
    SetAttribute(node, "margin", 2);
    SetAttribute(node, "fixtext", c.FixText);
    SetAttribute(node, "fieldid", c.FieldId);
    // Bands mostly leave Alignment at -1 and so get no alignment attribute.
    if (c.Alignment >= 0) SetAttribute(node, "alignment", c.Alignment);
    SetAttribute(node, "name", c.Name);
    SetAttribute(node, "expanded", false);
    return node;
}

// An empty filler cell: ResolveCellSource reads an "inserted" element as fixed text, so in CSV and
// Excel rows it takes one place and shows only its fixed text, which is empty here.
pugi::xml_node TDefaultFormatBuilder::AddInserted(pugi::xml_node parent)
{
    TCell c;
    c.FieldId = "inserted";
    c.Name = "_Inserted";
    return AddCell(parent, "inserted", c);
}

pugi::xml_node TDefaultFormatBuilder::AddBand(pugi::xml_node page, const std::string &element, TCell band)
{
    // Every band spans the page width; band is taken by value, so the caller's TCell keeps its own
    // Width when it is reused.
    band.Width = PageWidth;
    return AddCell(page, element.c_str(), band);
}

// ---- the whole format -------------------------------------------------------------

void TDefaultFormatBuilder::Build(int level)
{
    // Negative levels count as level 0.
    Level = std::max(0, level);
    const std::string formatType = Module.FormatType();
    // Any format type other than "csv" and "excel" is treated as print.
    Print = formatType != "csv" && formatType != "excel";
    Excel = formatType == "excel";
    Kind = Module.ListType().ListKind();
    DetailedAtZero = Kind == "detailed" && Level == 0;
    const pugi::xml_node breaks = ListTypeRoot().child("controlbreaks");
    BreakCount = breaks ? platform::ElementChildCount(breaks) : 0;
    // Counts the control-break bands kept: with 3 break levels, level 1 keeps 2 and level 5 keeps
    // none.
    KeptBreaks = std::max(0, BreakCount - Level);

    // NewFormat runs before Root is read, so Root refers to the fresh format that every later step
    // writes into.
    Module.NewFormat();
    Root = Module.Format.Root();
    SetAttribute(Root, "level", Level);
    SetAttribute(Root, "title", std::string_view(ListTypeRoot().attribute("title").value()));
    SetAttribute(Root, "controlbreaks", KeptBreaks);
    if (Print) {
        // Only level 0 detailed and statistics lists are portrait. The orientation is set before
        // BuildPageFrame, which reads the root's width and height.
        const bool portrait = Level == 0 && (Kind == "detailed" || Kind == "statistics");
        Module.SetOrientation(portrait ? "portrait" : "landscape");
        BuildPageFrame();
    } else {
        BuildCsvHeaderBands();
    }
    // The order matters. Subtotals and total copy positions and alignments from the header and
    // item cells. The print footer reads the page height written by the frame. Appending in this
    // sequence also sets the band order in the document.
    BuildControlBreaks();
    BuildHeaderAndItem();
    BuildSubtotals();
    BuildTotal();
    BuildPageFooter();
}

void TDefaultFormatBuilder::BuildPageFrame()
{
    for (const char *margin : {"topmargin", "bottommargin", "leftmargin", "rightmargin"}) SetAttribute(Root, margin, kMargin);
    // With a root width of 2100, PageWidth is 2100 - 2*100 = 1900; the page height is reduced the
    // same way.
    PageWidth = IntegerAttribute(Root, "width") - 2 * kMargin;
    const int pageHeight = IntegerAttribute(Root, "height") - 2 * kMargin;
    Page = Root.append_child("page");
    SetAttribute(Page, "left", kMargin);
    SetAttribute(Page, "top", kMargin);
    SetAttribute(Page, "width", PageWidth);
    SetAttribute(Page, "height", pageHeight);
    SetAttribute(Page, "fontname", std::string_view("Times New Roman"));
    SetAttribute(Page, "fontsize", 10);
    SetAttribute(Page, "fontcolor", 0);
    SetAttribute(Page, "fontstyles", std::string_view(""));
    SetAttribute(Page, "parentfont", false);
    SetAttribute(Page, "visible", true);
    SetAttribute(Page, "name", std::string_view("_ParamsOfPage"));

    // The first header band holds the firm name at the top of the right half, and at top 200 the
    // date on the left half and the page number on the right half. Fixed texts give each
    // language's variant separated by "|", with "%" for the value.
    const int half = PageWidth / 2;
    TCell band;
    band.Height = 300;
    band.Name = "_PageHeader";
    const pugi::xml_node header = AddBand(Page, "pageheader", band);
    const auto headerCell = [&](pugi::xml_node parent, const char *element, int left, int width, int top, int alignment,
                                const char *fixText, const char *name) {
        TCell c;
        c.Left = left;
        c.Width = width;
        c.Top = top;
        c.Height = 100;
        c.Styles = dictionary::fsBold;
        c.ParentFont = false;
        c.FixText = fixText;
        c.FieldId = element;
        c.Alignment = alignment;
        c.Name = name;
        return AddCell(parent, element, c);
    };
    headerCell(header, "firm", half, half, 0, 6, "", "_FirmName");
    headerCell(header, "date", 0, half, 200, 4, "A lista készült: %|List is produced: %", "_DateOfListing");
    headerCell(header, "pagenumber", half, half, 200, 6, "%. oldal|Page: %", "_PageNumber");

    // The band TCell is reused for the second header band, which starts below the first at 300 and
    // stacks title, period and remark in full-width rows 100 apart; the title is raised to 20
    // points.
    band.Top = 300;
    band.Name = "_PageHeader1";
    const pugi::xml_node header1 = AddBand(Page, "pageheader1", band);
    SetAttribute(header1, "firstpageonly", false);
    SetAttribute(headerCell(header1, "title", 0, PageWidth, 0, 5, "", "_TitleOfList"), "fontsize", 20);
    headerCell(header1, "period", 0, PageWidth, 100, 5, "Listázási időszak: %|Listing period: %", "_ListingPeriod");
    headerCell(header1, "remark", 0, PageWidth, 200, 5, "Megjegyzés: %|Remark: %", "_Remark");
}

void TDefaultFormatBuilder::BuildCsvHeaderBands()
{
    // CSV and Excel have no page geometry, so the page element carries only visibility and name,
    // and PageWidth is not computed here.
    Page = Root.append_child("page");
    SetAttribute(Page, "visible", true);
    SetAttribute(Page, "name", std::string_view("_ParamsOfPage"));
    const auto cell = [&](pugi::xml_node band, const char *element, const std::string &fixText, const char *name) {
        TCell c;
        c.FixText = fixText;
        c.FieldId = element;
        c.Name = name;
        return AddCell(band, element, c);
    };
    const auto band = [&](const char *element, const char *fieldId, const char *name) {
        TCell b;
        b.FieldId = fieldId;
        b.Name = name;
        pugi::xml_node node = AddCell(Page, element, b);
        // The leading place keeps these lines in step with the detailed
        // list's first column, which holds the counters.
        if (DetailedAtZero) AddInserted(node);
        return node;
    };

    const pugi::xml_node header = band("pageheader", "", "_PageHeader");
    // The title's fixed text is the list type's own title, not a translated label.
    const pugi::xml_node title = cell(header, "title", ListTypeRoot().attribute("title").value(), "_TitleOfList");
    if (Excel) {
        SetAttribute(title, "fontname", std::string_view("Times New Roman"));
        SetAttribute(title, "fontsize", 24);
        SetAttribute(title, "fontbold", true);
        SetAttribute(title, "fontitalic", false);
        SetAttribute(title, "fontunderline", false);
    }
    // The inserted place puts the firm one column to the right of the title; the second band does
    // the same between period and date.
    AddInserted(header);
    cell(header, "firm", "A cég neve: %|Firm name: %", "_FirmName");

    const pugi::xml_node header1 = band("pageheader1", "pageheader1", "_PageHeader1");
    cell(header1, "period", "Listázási időszak: %|Listing period: %", "_ListingPeriod");
    AddInserted(header1);
    cell(header1, "date", "A lista készült: %|List is produced: %", "_DateOfListing");

    const pugi::xml_node header2 = band("pageheader2", "pageheader2", "_PageHeader2");
    cell(header2, "remark", "Megjegyzés: %|Remark: %", "_Remark");
}

void TDefaultFormatBuilder::BuildControlBreaks()
{
    dictionary::TLanguageModule &language = Module.Language();
    // Only break levels 0 to KeptBreaks-1 get a band of their own.
    for (int k = 0; k < KeptBreaks; ++k) {
        TCell b;
        b.Height = kSummaryHeight;
        b.Styles = dictionary::fsBold;
        b.ParentFont = false;
        b.PenWidth = 2;
        b.Name = "_Controlbreak";
        const pugi::xml_node band = AddBand(Page, ControlBreakBandName(k), b);
        // Print bands get paging flags; in CSV and Excel a detailed list at level 0 gets a leading
        // inserted place here instead.
        if (Print) {
            SetAttribute(band, "newpage", false);
            SetAttribute(band, "repeatonnewpage", true);
        } else if (DetailedAtZero) {
            AddInserted(band);
        }
        const std::vector<std::string> ids = VisibleBreakIds(k);
        // The visible columns share the page width, and cell i starts at i times the shared width;
        // with three columns over 1900 and a share of 633 they start at 0, 633 and 1266. The empty
        // check avoids dividing by zero.
        const int width = ids.empty() ? 0 : int(RoundHalfEven(PageWidth, static_cast<long long>(ids.size())));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::string key = TitleKey(ids[i]);
            TCell c;
            c.Left = int(i) * width;
            c.Width = width;
            c.Height = b.Height;
            c.PenWidth = 2;
            c.FixText = language.TitleWithValue(key);
            c.FieldId = ids[i];
            c.Alignment = 4;
            c.Name = key;
            const pugi::xml_node cell = AddCell(band, ids[i].c_str(), c);
            if (Excel) {
                SetAttribute(cell, "horizontalalignment", 0);
                SetAttribute(cell, "verticalalignment", 1);
            }
        }
    }
}

// Adds the field once to the header band and once to the item band under the same element name,
// which AddSummaryCells later uses to find the item cell's alignment.
void TDefaultFormatBuilder::AddColumnPair(pugi::xml_node header, pugi::xml_node item, const std::string &id)
{
    const std::string key = TitleKey(id);
    TCell h;
    h.Height = HeaderHeight;
    h.Frames = true;
    h.PenWidth = 2;
    h.FixText = Module.Language().AllLanguagesTitle(key);
    h.FieldId = id;
    h.Alignment = 5;
    h.Name = key;
    const pugi::xml_node headerCell = AddCell(header, id.c_str(), h);
    TCell i;
    i.Height = ItemHeight;
    i.FieldId = id;
    i.Alignment = Module.ListFields().FieldAlignment(id, Kind) | model::dtVCenter;
    i.Name = key;
    const pugi::xml_node itemCell = AddCell(item, id.c_str(), i);
    if (Excel) {
        SetExcelHeaderLook(headerCell);
        SetNumberFormat(itemCell, ExcelItemFormat(id));
    }
}

void TDefaultFormatBuilder::AddZoneGroups(pugi::xml_node header, pugi::xml_node item)
{
    dictionary::TLanguageModule &language = Module.Language();
    for (const TZone &zone : IncludedZones()) {
        // Each zone becomes a group element, "T" for the total zone and "S_" plus the code
        // otherwise, with one sub-cell per counter named by the counter's name, "_" and the zone
        // code, so counter N in zone A gives "N_A".
        const std::string groupName = zone.Code == "T" ? "T" : "S_" + zone.Code;
        TCell g;
        g.Height = HeaderHeight;
        g.Frames = true;
        g.PenWidth = 2;
        g.FieldId = zone.Code;
        g.Alignment = 1;
        g.FixText = language.AllLanguagesTitle(zone.Title);
        g.Name = zone.Title;
        const pugi::xml_node headerGroup = AddCell(header, groupName.c_str(), g);
        // The same TCell is reused for the item-side group: frames, pen and text are cleared so
        // only the header group shows the zone title.
        g.Frames = false;
        g.PenWidth = 0;
        g.Alignment = 5;
        g.FixText.clear();
        g.Height = ItemHeight;
        const pugi::xml_node itemGroup = AddCell(item, groupName.c_str(), g);
        if (Excel) SetExcelHeaderLook(headerGroup);
        for (const model::TCounterName &s : model::CounterNames) {
            const std::string name = std::string(s.Name) + "_" + zone.Code;
            TCell h;
            // Counter headings fill the lower part of the header under the zone title: with a
            // header height of 100 they start at 50 and are 50 high; with 50, at 25 and 25 high.
            h.Top = HeaderHeight / 2;
            h.Height = HeaderHeight - h.Top;
            h.Frames = true;
            h.PenWidth = 2;
            h.Alignment = 5;
            h.Visible = s.Visible;
            // The impulse counter of the total zone gets its own short label instead of the
            // counter's format label.
            h.FixText = zone.Code == "T" && s.Counter == model::TCounter::Impulse ? "imp..|imp." : s.FormatLabel;
            h.FieldId = name;
            h.Name = s.FormatKey;
            const pugi::xml_node headerCell = AddCell(headerGroup, name.c_str(), h);
            // The item cell copies the header cell, so it keeps the counter's visibility, field id
            // and name.
            TCell i = h;
            i.Top = 0;
            i.Height = ItemHeight;
            i.Frames = false;
            i.Alignment = 6;
            i.FixText.clear();
            const pugi::xml_node itemCell = AddCell(itemGroup, name.c_str(), i);
            if (Excel) {
                SetExcelHeaderLook(headerCell);
                SetNumberFormat(itemCell, {2, 1, s.DataType, s.Decimals});
            }
        }
    }
}

void TDefaultFormatBuilder::BuildHeaderAndItem()
{
    // The header is 50 high for a detailed list at level 0 and 100 otherwise; this height also
    // sizes the zone groups and their counter headings.
    HeaderHeight = DetailedAtZero ? 50 : 100;
    TCell b;
    b.Height = HeaderHeight;
    b.Styles = dictionary::fsBold;
    b.ParentFont = false;
    b.Frames = true;
    b.PenWidth = 2;
    b.Name = "_Header";
    const pugi::xml_node header = AddBand(Page, "header", b);
    TCell i;
    i.Height = ItemHeight;
    i.ParentFont = false;
    i.Name = "_Item";
    const pugi::xml_node item = AddBand(Page, "item", i);

    if (Level == 0) {
        // The leading inserted place in both bands is the slot the counter takes in CSV and Excel
        // rows; AddSummaryCells skips it by starting at the second header column.
        if (DetailedAtZero && !Print) {
            AddInserted(header);
            AddInserted(item);
        }
        // A statistics list at level 0 has a single CLASS column instead of the list type's
        // columns.
        if (Kind == "statistics") {
            TCell h;
            h.Height = HeaderHeight;
            h.Frames = true;
            h.PenWidth = 2;
            h.FixText = "Megnevezés|Naming";
            h.FieldId = "CLASS";
            h.Alignment = 5;
            h.Name = "_ClassNaming";
            const pugi::xml_node headerCell = AddCell(header, "CLASS", h);
            TCell c = h;
            c.Height = ItemHeight;
            c.Frames = false;
            c.PenWidth = 0;
            c.FixText.clear();
            const pugi::xml_node itemCell = AddCell(item, "CLASS", c);
            if (Excel) {
                SetExcelHeaderLook(headerCell);
                SetNumberFormat(itemCell, ExcelItemFormat("CLASS"));
            }
        } else {
            for (pugi::xml_node column : platform::ElementChildren(ListTypeRoot().child("columns")))
                AddColumnPair(header, item, column.attribute("id").value());
        }
        // Detailed lists have no zone groups at level 0; statistics and other kinds do.
        if (Kind != "detailed") AddZoneGroups(header, item);
    } else {
        // The item rows are the groups of the innermost summarized level.
        const int summarized = BreakCount - Level;
        // summarized is the first break level without a band of its own: 3 levels at level 1 give
        // level 2, whose first visible column heads the item rows. When Level exceeds BreakCount
        // no such level exists, and only the zone groups are added.
        if (summarized >= 0) {
            const std::vector<std::string> ids = VisibleBreakIds(summarized);
            if (!ids.empty()) AddColumnPair(header, item, ids.front());
        }
        AddZoneGroups(header, item);
    }
    if (Print) {
        // Run once all header and item cells exist, since they are given the whole root; the
        // summary bands built later take their positions from these cells.
        DistributeHeaderByText(Root, Module.TextMeasure());
        AlignItemColumns(Root);
    }
}

void TDefaultFormatBuilder::AddSummaryZoneGroups(pugi::xml_node band)
{
    const int height = IntegerAttribute(band, "height");
    for (const TZone &zone : IncludedZones()) {
        TCell g;
        g.Height = height;
        g.FieldId = zone.Code;
        g.Alignment = 5;
        g.Name = zone.Title;
        const pugi::xml_node group = AddCell(band, zone.Code == "T" ? "T" : ("S_" + zone.Code).c_str(), g);
        for (const model::TCounterName &s : model::CounterNames) {
            const std::string name = std::string(s.Name) + "_" + zone.Code;
            TCell c;
            c.Height = height;
            c.PenWidth = 2;
            c.Alignment = 6;
            c.Visible = s.Visible;
            c.FieldId = name;
            c.Name = s.FormatKey;
            const pugi::xml_node cell = AddCell(group, name.c_str(), c);
            // CSV summary cells get a number format as well as Excel ones, whereas the header and
            // item cells set it for Excel only.
            if (!Print) SetNumberFormat(cell, {2, 1, s.DataType, s.Decimals});
        }
    }
}

// The counter or name cell `lead`, then what stands under the header columns.
void TDefaultFormatBuilder::AddSummaryCells(pugi::xml_node band, TCell lead)
{
    const pugi::xml_node page = Page;
    const pugi::xml_node header = page.child("header");
    const pugi::xml_node item = page.child("item");
    // The lead cell's element is named after its field id: "counter", "subtotalname" or
    // "totalname".
    const std::string element = lead.FieldId;
    AddCell(band, element.c_str(), lead);
    const std::vector<pugi::xml_node> columns = platform::ElementChildren(header);
    if (DetailedAtZero) {
        // Print: the summable columns where the header has them. CSV and
        // Excel: one place per header column after the first, which the
        // counter takes.
        for (std::size_t p = Print ? 0 : 1; p < columns.size(); ++p) {
            const std::string name = columns[p].name();
            // A column that is not summable leaves a gap: CSV and Excel fill it with an inserted
            // place so later cells stay under their headings, and print leaves the space empty.
            if (!Module.ListFields().FieldSummable(name, Kind)) {
                if (!Print) AddInserted(band);
                continue;
            }
            TCell c;
            // Position and width come from the header column, and alignment from the item cell of
            // the same name, so the header must already be laid out.
            c.Left = IntegerAttribute(columns[p], "left");
            c.Width = IntegerAttribute(columns[p], "width");
            c.Height = IntegerAttribute(band, "height");
            c.PenWidth = 2;
            c.FieldId = name;
            c.Alignment = IntegerAttribute(item.child(name.c_str()), "alignment");
            c.Name = TitleKey(name);
            AddCell(band, name.c_str(), c);
        }
        // Detailed lists at level 0 have no zone groups, so nothing more is added.
        return;
    }
    if (!Print) {
        // The name cell stands in the first plain column, as the counter does
        // in a detailed list; so the zone fields stay under their headings.
        const auto plain = std::count_if(columns.begin(), columns.end(),
                                         [](pugi::xml_node c) { return IsPlainColumn(c.name()); });
        // Adds one place per plain column after the first: header columns "A", "B", "S_X" and "T"
        // have two plain ones and get one inserted place.
        for (long i = 1; i < plain; ++i) AddInserted(band);
    }
    AddSummaryZoneGroups(band);
}

void TDefaultFormatBuilder::BuildSubtotals()
{
    // A statistics list at level 0 gets no subtotal bands, but still gets the total band.
    if (Kind == "statistics" && Level == 0) return;
    dictionary::TLanguageModule &language = Module.Language();
    // Bands are added from the highest kept level down to 0, so in the document subtotal k-1
    // follows subtotal k.
    for (int k = KeptBreaks - 1; k >= 0; --k) {
        TCell b;
        b.Height = kSummaryHeight;
        b.Styles = dictionary::fsBold;
        b.ParentFont = false;
        b.PenWidth = 2;
        b.Name = "_Subtotal";
        const pugi::xml_node band = AddBand(Page, SubtotalBandName(k), b);
        const std::string key = TitleKey(FirstBreakId(k));
        // Detailed lists at level 0 label the subtotal with a count and other lists with the
        // break's title; both use the title of the level's first column, visible or not.
        AddSummaryCells(band, SummaryLeadCell(b.Height, "subtotalname",
                                              DetailedAtZero ? language.SubtotalCountLabel(key, "_pcs")
                                                             : language.SubtotalLabel(key)));
        // In a detailed level-0 list the summary cells already take their positions from the
        // header columns, so only the other layouts are aligned here.
        if (Print && !DetailedAtZero) AlignSubtotalColumns(Root, k);
    }
}

// The first cell of a subtotal or total band: the record counter in
// detailed lists at level 0, otherwise the band's name cell (nameField).
TDefaultFormatBuilder::TCell TDefaultFormatBuilder::SummaryLeadCell(int height, const std::string &nameField,
                                                                    const std::string &fixText) const
{
    TCell lead;
    lead.Height = height;
    lead.FixText = fixText;
    // The counter lead is 260 wide and framed like the data cells; the name lead is 350 wide and
    // unframed, named "_" plus nameField, such as "_totalname".
    if (DetailedAtZero) {
        lead.Width = 260;
        lead.PenWidth = 2;
        lead.FieldId = "counter";
        lead.Alignment = 6;
        lead.Name = "_counter";
    } else {
        lead.Width = 350;
        lead.FieldId = nameField;
        lead.Alignment = 4;
        lead.Name = "_" + nameField;
    }
    return lead;
}

void TDefaultFormatBuilder::BuildTotal()
{
    TCell b;
    b.Height = kSummaryHeight;
    b.Styles = dictionary::fsBold;
    b.ParentFont = false;
    b.FieldId = "total";
    b.Alignment = 5;
    b.Name = "_total";
    const pugi::xml_node band = AddBand(Page, "total", b);
    // In the detailed level-0 label the "%" receives the counter cell's value through
    // FillPlaceholder; the other label has no placeholder.
    AddSummaryCells(band, SummaryLeadCell(b.Height, "totalname",
                                          DetailedAtZero ? "Összesen: % db|List total: % pcs"
                                                         : "Lista összesen:|List total:"));
    if (Print && !DetailedAtZero) AlignTotalColumns(Root);
}

void TDefaultFormatBuilder::BuildPageFooter()
{
    TCell b;
    b.Height = kFooterHeight;
    b.FontSize = 6;
    b.ParentFont = false;
    b.FieldId = "pagefooter";
    b.Alignment = 5;
    b.Name = "_PageFooter";
    // The print footer sits at the bottom of the page: with a page height of 2770 it starts at
    // 2720.
    if (Print) b.Top = IntegerAttribute(Page, "height") - kFooterHeight;
    const pugi::xml_node footer = AddBand(Page, "pagefooter", b);
    const int half = PageWidth / 2;
    TCell c;
    c.Height = kFooterHeight;
    if (Print) {
        c.Width = half;
        // As in TPageContext, "#" takes the record count and "@" the page count.
        c.FixText = "Tételszám: # Oldalszám: %/@|Items: # Page: %/@";
        c.FieldId = "pageinfo";
        c.Alignment = 4;
        c.Name = "_PageInfo";
        AddCell(footer, "pageinfo", c);
    } else if (DetailedAtZero) {
        AddInserted(footer);
    }
    // c is reused; for CSV and Excel only its field id, name, visibility and emptied text reach
    // the list-id cell.
    c.Left = half;
    c.Width = half;
    c.FixText.clear();
    c.FieldId = "listid";
    c.Alignment = 6;
    c.Name = "_ListId";
    AddCell(footer, "listid", c);
}

}  // namespace formats
