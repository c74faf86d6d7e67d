/*
 * Reads a format's page bands into TBand values once and gives every cell and kept sub-cell a flat
 * Id with a pointer in Cells, in the order page bands, control-break bands, subtotal bands.
 * PiecesOf cuts an output plan into pieces: a column header and row blocks for each run of items,
 * and one piece per group header or subtotal.
 */
#include "output/BandWalkUnit.h"

#include "formats/FormatGeometryUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <algorithm>

namespace output {

namespace {

TBand ReadBand(pugi::xml_node page, const std::string &name, bool hasGroups, int language)
{
    TBand band;
    const pugi::xml_node node = page.child(name.c_str());
    // A band is present only when its node exists and is visible; its cells are read even when it
    // is hidden, and hidden cells are kept with Visible false.
    band.Present = node && formats::IsVisible(node);
    for (pugi::xml_node child : platform::ElementChildren(node)) {
        // A group name without sub-cells is written as a plain column, so a
        // lone counter cell such as COST_T still shows its value.
        const bool group = hasGroups && formats::IsGroupColumn(child);
        TBandCell cell{child, formats::ResolveCellSource(child, language), formats::IsVisible(child), group,
                       formats::TranslatedFixText(child, language), {}};
        // Only visible sub-cells are kept, so a group's list can be shorter than its node's
        // children.
        if (cell.Group)
            for (pugi::xml_node sub : platform::ElementChildren(child))
                if (formats::IsVisible(sub))
                    cell.VisibleSubcells.push_back({sub, formats::ResolveCellSource(sub, language), true, false,
                                                    formats::TranslatedFixText(sub, language), {}});
        band.Cells.push_back(std::move(cell));
    }
    return band;
}

void Number(TBand &band, std::vector<const TBandCell *> &cells)
{
    for (TBandCell &cell : band.Cells) {
        // Ids run cell, its sub-cells, then the next cell; the pointers point into band vectors
        // that are complete before numbering and must not grow afterwards.
        cell.Id = cells.size();
        cells.push_back(&cell);
        for (TBandCell &sub : cell.VisibleSubcells) {
            sub.Id = cells.size();
            cells.push_back(&sub);
        }
    }
}

}  // namespace

TBandLayout::TBandLayout(pugi::xml_node format, int levels, int language)
{
    const pugi::xml_node page = formats::PageOf(format);
    PageHeader = ReadBand(page, "pageheader", false, language);
    PageHeader1 = ReadBand(page, "pageheader1", false, language);
    PageHeader2 = ReadBand(page, "pageheader2", false, language);
    Header = ReadBand(page, "header", true, language);
    Item = ReadBand(page, "item", true, language);
    Total = ReadBand(page, "total", true, language);
    PageFooter = ReadBand(page, "pagefooter", false, language);
    for (int level = 0; level < levels; ++level) {
        ControlBreaks.push_back(ReadBand(page, formats::ControlBreakBandName(level), false, language));
        Subtotals.push_back(ReadBand(page, formats::SubtotalBandName(level), true, language));
    }
    // A page-header cell spans as many fields as the header column below.
    for (pugi::xml_node cell : platform::ElementChildren(page.child("header"))) {
        const std::vector<pugi::xml_node> subcells = platform::ElementChildren(cell);
        // A column without sub-cells spans one field and a group spans its visible sub-cells, so a
        // group with all of them hidden spans none; hidden cells get an entry too, keeping Spans
        // indexed by header child.
        Spans.push_back(subcells.empty() ? 1
                                         : int(std::count_if(subcells.begin(), subcells.end(),
                                                             [](pugi::xml_node n) { return formats::IsVisible(n); })));
        HeaderWithChildren.push_back(!subcells.empty());
    }
    HeaderHasSecondLine = std::any_of(Header.Cells.begin(), Header.Cells.end(), [](const TBandCell &c) {
        return c.Visible && platform::HasElementChildren(c.Node);
    });
    for (TBand *band : {&PageHeader, &PageHeader1, &PageHeader2, &Header, &Item, &Total, &PageFooter}) Number(*band, Cells);
    for (TBand &band : ControlBreaks) Number(band, Cells);
    for (TBand &band : Subtotals) Number(band, Cells);
}

const TBand &TBandLayout::BandAt(const std::vector<TBand> &bands, int level) const
{
    static const TBand missing;
    // A level outside the bands read gets one shared empty band, not an error.
    return level >= 0 && level < int(bands.size()) ? bands[std::size_t(level)] : missing;
}

std::vector<TPiece> PiecesOf(const formats::TOutputPlan &plan, std::int64_t rowsPerPiece)
{
    std::vector<TPiece> pieces;
    for (const formats::TPlanEntry &entry : plan.Entries()) {
        // Plan entries after the first End are ignored.
        if (entry.Kind == formats::TEntryKind::End) break;
        switch (entry.Kind) {
        case formats::TEntryKind::Items:
            pieces.push_back({TPiece::TKind::ColumnHeader, entry.First, 0, entry.Level, entry.Count});
            // Example: 250 items from First with 100 rows per piece give row pieces at First,
            // First + 100 and First + 200 of 100, 100 and 50 rows; a run of 0 items gives only its
            // column-header piece.
            for (std::int64_t done = 0; done < entry.Count; done += rowsPerPiece)
                pieces.push_back({TPiece::TKind::Rows, entry.First + done,
                                  std::min<std::int64_t>(rowsPerPiece, entry.Count - done), entry.Level, 0});
            break;
        case formats::TEntryKind::GroupHeader: pieces.push_back({TPiece::TKind::GroupHeader, entry.First, 1, entry.Level, 0}); break;
        case formats::TEntryKind::Subtotal: pieces.push_back({TPiece::TKind::Subtotal, entry.First, 1, entry.Level, 0}); break;
        default: break;
        }
    }
    return pieces;
}

}  // namespace output
