// The main window's record grid, totals headers and control-break panel,
// driven through the real window on small lists written here.
#include "tests/app/MainWindowFixture.h"
#include "app/ControlBreakPanelUnit.h"
#include "document/DataModulesUnit.h"
#include "app/ListViewUnit.h"
#include "app/TotalsHeaderUnit.h"
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Sets the number separators before the window is built, then shows the form. Expected texts such
// as "12,50" and "0:01:05" depend on these separators.
class RecordGrid : public apptest::TMainWindowFixture {
protected:
    void SetUp() override
    {
        // Called before the base SetUp, so the separators are in place before anything in it
        // formats a value.
        dictionary::SetStartupSeparatorsForTesting('.', ',', ':');
        TMainWindowFixture::SetUp();
        ShowForm();
    }
    // Builds a fresh window for the format tests and shows it, matching the state SetUp leaves.
    void NewForm()
    {
        TMainWindowFixture::NewForm();
        ShowForm();
    }
    // With subCell left at 0 a plain cell is read. In summarized views, -1 reads the zone title
    // above a column, and 0 and 1 read its sub-fields.
    std::string Text(int column, int row, int subCell = 0)
    {
        return Form->DrawGrid1->CellText(column, row, subCell).toStdString();
    }
    // Panel 0 holds the row count, panel 1 the top row and panel 2 the current row, as the detail
    // test reads them.
    std::string Status(int panel) { return Form->StatusBar2Panels[panel]->text().toStdString(); }
    app::TLevelGrid &Level(int level) { return *Form->LevelPanels().Grid(level); }
    // The row is set first so that SelectLevelGroup acts on the new row.
    void Select(int level, int row)
    {
        Level(level).SetRow(row);
        Form->SelectLevelGroup(level);
    }
};

// Sums of the fixture's calls, by the rule in words: over the calls whose
// columns start with the given values (all calls for none).
struct TSums {
    // Piece counts the matching calls; Duration and Cost are summed over them.
    int Piece = 0, Duration = 0;
    double Cost = 0;
};
// SumOf({}) covers every call, SumOf({"Pénzügy", "201"}) covers only the calls of that cost centre
// and extension, and a zone of -1 accepts any zone.
TSums SumOf(const std::vector<std::string> &prefix, int zone = -1)
{
    TSums sums;
    for (const auto &call : fixtures::SampleCalls()) {
        // Compares the prefix with the leading values of the call, so each call needs at least as
        // many values as the prefix. An empty prefix matches every call.
        if (!std::equal(prefix.begin(), prefix.end(), call.Values.begin())) continue;
        if (zone >= 0 && call.Counters.ZoneIndex != zone) continue;
        ++sums.Piece;
        sums.Duration += call.Counters.Duration;
        sums.Cost += call.Counters.Cost;
    }
    return sums;
}

}  // namespace

TEST_F(RecordGrid, DetailViewShowsTheFirstGroupsRecordsAndTotals)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    // Level 0 row 1 is "Pénzügy", level 1 row 1 extension 201: its two calls.
    EXPECT_EQ(Level(0).CellText(0, 1).toStdString(), "Pénzügy");
    // Row 0 of a level grid is its title row, so 3 rows means two groups. The same holds for level
    // 1, which lists 201 and 202.
    EXPECT_EQ(Level(0).RowCount(), 3);
    EXPECT_EQ(Level(1).CellText(0, 1).toStdString(), "201");
    EXPECT_EQ(Level(1).RowCount(), 3);   // 201 and 202 belong to Pénzügy
    // The record grid holds only the group chosen on both levels: the two calls of 201.
    EXPECT_EQ(Status(0), "Number of rows: 2");
    EXPECT_EQ(Status(1), "Top row: 1");
    EXPECT_EQ(Status(2), "Current row: 1");
    EXPECT_EQ(Form->DrawGrid1->ColCount(), 4);
    // The detail view uses a 32-pixel header; summarized views use 48.
    EXPECT_EQ(Form->DrawGrid1->HeaderRowHeight(), 32);
    EXPECT_EQ(Text(2, 0), "Duration");
    // Compared cell by cell from row 1, because row 0 is the column titles.
    const std::vector<std::vector<std::string>> expected = {{"Pénzügy", "201", "0:01:05", "12,50"},
                                                            {"Pénzügy", "201", "0:00:10", "2,25"}};
    for (int row = 1; row <= 2; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(Text(column, row), expected[std::size_t(row - 1)][std::size_t(column)]) << column << "," << row;

    // The DURATION column carries the totals; COST is no PRICE column.
    EXPECT_TRUE(Form->GroupBox4->isVisibleTo(Form.get()));
    // The list total is checked against the computed sum and also as literal text.
    const TSums all = SumOf({}), group = SumOf({"Pénzügy", "201"});
    EXPECT_EQ(Form->HeaderControl1->SectionText(2).toStdString(), dictionary::FormatDuration(all.Duration));
    EXPECT_EQ(Form->HeaderControl2->SectionText(2).toStdString(), dictionary::FormatDuration(group.Duration));
    EXPECT_EQ(Form->HeaderControl1->SectionText(2).toStdString(), "1:03:20");
    // Sections 0 and 3 show no total: column 0 holds text, and column 3 is cost, which is no PRICE
    // column.
    EXPECT_FALSE(Form->HeaderControl1->HasValue(0));
    EXPECT_FALSE(Form->HeaderControl1->HasValue(3));
}

TEST_F(RecordGrid, SelectingGroupsLevelByLevel)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    // Each step selects a row on one level and gives the extension expected first, the number of
    // calls shown and the group whose duration HeaderControl2 must total.
    struct TStep { int Level, Row; const char *Extension; int Rows; std::vector<std::string> Group; };
    const TStep steps[] = {
        {0, 2, "301", 1, {"Értékesítés", "301"}},
        {0, 1, "201", 2, {"Pénzügy", "201"}},
        {1, 2, "202", 1, {"Pénzügy", "202"}},
    };
    for (const auto &s : steps) {
        Select(s.Level, s.Row);
        EXPECT_EQ(Status(0), "Number of rows: " + std::to_string(s.Rows)) << s.Extension;
        EXPECT_EQ(Text(1, 1), s.Extension);
        // Level 1's current row follows the selection and names the same extension as the record
        // grid.
        EXPECT_EQ(Level(1).CellText(0, Level(1).Row()).toStdString(), s.Extension);
        EXPECT_EQ(Form->HeaderControl2->SectionText(2).toStdString(),
                  dictionary::FormatDuration(SumOf(s.Group).Duration)) << s.Extension;
    }
    // A key press in a level grid selects as a click does.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&Level(1), &up);
    // Up from row 2 (202) moves to row 1 (201), and the record grid follows.
    EXPECT_EQ(Level(1).Row(), 1);
    EXPECT_EQ(Text(1, 1), "201");
}

TEST_F(RecordGrid, LevelZeroSelectionStartsLevelOneAtItsFirstMember)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    // 202 is chosen first, so the check below shows that a level-0 selection resets level 1 rather
    // than keeping 202.
    Select(1, 2);
    ASSERT_EQ(Text(1, 1), "202");
    Select(0, 1);
    EXPECT_EQ(Level(1).Row(), 1);
    EXPECT_EQ(Text(1, 1), "201");
    EXPECT_EQ(Status(0), "Number of rows: 2");
}

TEST_F(RecordGrid, ScrollingALevelGridKeepsTheControlBreakTotal)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    Select(0, 2);
    // Snapshots the stored total and the shown text before the grids are scrolled, painted and
    // read.
    const std::vector<std::uint8_t> total = Form->ViewState().ControlBreakTotal;
    const QString shown = Form->HeaderControl2->SectionText(2);
    // Painting and reading other rows of the grids moves the display read set.
    Level(0).SetTopRow(1);
    (void)Level(0).grab();
    (void)Level(0).CellText(0, 1);
    (void)Level(1).grab();
    // Both must be unchanged after the display read set has moved.
    EXPECT_EQ(Form->ViewState().ControlBreakTotal, total);
    EXPECT_EQ(Form->HeaderControl2->SectionText(2), shown);
    // The selected group is still entry 2, although the top row moved to 1.
    EXPECT_EQ(Form->SelectedGroup(0).Entry, 2);
}

TEST_F(RecordGrid, SummarizeToDepthZeroAndItemizeBack)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    // Only summarizing is possible at first, because the detail view is the deepest.
    EXPECT_TRUE(Form->SummMenu->isEnabled());
    EXPECT_FALSE(Form->ItemizeMenu->isEnabled());

    // Depth 1: the extensions of "Pénzügy" with EXTENSION + two zones + total.
    Form->SummMenu->trigger();
    // The list opens at depth 2; each summarize lowers the depth by one, down to 0.
    EXPECT_EQ(Form->ViewState().ShownDepth, 1);
    EXPECT_EQ(Form->DrawGrid1->ColCount(), 4);
    EXPECT_EQ(Form->DrawGrid1->HeaderRowHeight(), 48);
    EXPECT_TRUE(Form->ItemizeMenu->isEnabled());
    EXPECT_TRUE(Form->SubFieldsMenu->menuAction()->isVisible());
    EXPECT_TRUE(Form->GroupBox4->isVisibleTo(Form.get()));
    EXPECT_EQ(Status(0), "Number of rows: 2");
    EXPECT_EQ(Text(0, 1), "201");
    EXPECT_EQ(Text(0, 2), "202");
    // Sub-cell -1 of the title row is the zone title spanning the column's sub-fields.
    EXPECT_EQ(Text(1, 0, -1), "Local");
    EXPECT_EQ(Text(3, 0, -1), "Total");
    EXPECT_EQ(Text(3, 0, 0), "calls");
    EXPECT_EQ(Text(3, 0, 1), "cost");
    EXPECT_EQ(Text(3, 1, 0), std::to_string(SumOf({"Pénzügy", "201"}).Piece));
    // 12,50 + 2,25: the costs of the two calls of 201 seen in the detail view.
    EXPECT_EQ(Text(3, 1, 1), "14,75");
    EXPECT_EQ(Text(1, 2, 0), "0");       // 202 called in zone 1 only
    EXPECT_EQ(Text(2, 2, 1), "30,00");
    // The control-break total is that of "Pénzügy", the group shown.
    EXPECT_EQ(Form->HeaderControl2->SectionText(3, 0).toStdString(), std::to_string(SumOf({"Pénzügy"}).Piece));

    // Depth 0: every group of level 0; no control-break total any more.
    Form->SummMenu->trigger();
    EXPECT_EQ(Form->ViewState().ShownDepth, 0);
    EXPECT_FALSE(Form->SummMenu->isEnabled());
    EXPECT_FALSE(Form->GroupBox4->isVisibleTo(Form.get()));
    EXPECT_EQ(Status(0), "Number of rows: 2");
    EXPECT_EQ(Text(0, 1), "Pénzügy");
    EXPECT_EQ(Text(0, 2), "Értékesítés");
    for (int zone = 0; zone < 2; ++zone)
        EXPECT_EQ(Text(1 + zone, 1, 0), std::to_string(SumOf({"Pénzügy"}, zone).Piece)) << zone;
    // Row 2 is Értékesítés; its total cost sits in sub-field 1 of the total column.
    EXPECT_EQ(Text(3, 2, 1), "100,75");
    // The list total follows the zone columns.
    EXPECT_EQ(Form->HeaderControl1->SectionText(3, 0).toStdString(), std::to_string(SumOf({}).Piece));
    // Matches 14,75 for 201, 30,00 for 202 and 100,75 for Értékesítés.
    EXPECT_EQ(Form->HeaderControl1->SectionText(3, 1).toStdString(), "145,50");
    EXPECT_FALSE(Form->HeaderControl1->HasValue(0));

    // Back to the detail view: two-row header, sub-fields hidden, first groups.
    Select(0, 2);
    Form->ItemizeMenu->trigger();
    EXPECT_EQ(Form->ViewState().ShownDepth, 1);
    // Itemizing from depth 0 returns level 0 to its first row, even though row 2 was selected.
    EXPECT_EQ(Level(0).Row(), 1);
    Form->ItemizeMenu->trigger();
    EXPECT_EQ(Form->ViewState().ShownDepth, 2);
    EXPECT_FALSE(Form->ItemizeMenu->isEnabled());
    EXPECT_TRUE(Form->SummMenu->isEnabled());
    EXPECT_EQ(Form->DrawGrid1->HeaderRowHeight(), 32);
    EXPECT_FALSE(Form->SubFieldsMenu->menuAction()->isVisible());
    EXPECT_EQ(Form->DrawGrid1->ColCount(), 4);
    EXPECT_EQ(Text(1, 1), "201");
    EXPECT_EQ(Status(0), "Number of rows: 2");
}

TEST_F(RecordGrid, SummarizedViewTotalsTheChosenGroupAndItemizesIntoTheCurrentRow)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    Form->SummMenu->trigger();
    // Choosing a cost centre: the box totals the cost centre, not its first extension.
    for (const auto &[row, centre] : {std::pair{2, "Értékesítés"}, std::pair{1, "Pénzügy"}}) {
        Select(0, row);
        EXPECT_EQ(Form->HeaderControl2->SectionText(3, 0).toStdString(), std::to_string(SumOf({centre}).Piece)) << centre;
        EXPECT_EQ(Form->HeaderControl2->SectionText(3, 1).toStdString(),
                  dictionary::FormatMoney(SumOf({centre}).Cost)) << centre;
    }
    // Itemize shows the group of the grid's current row: 202, not the first one.
    Form->DrawGrid1->SetRow(2);
    Form->ItemizeMenu->trigger();
    EXPECT_EQ(Form->ViewState().ShownDepth, 2);
    EXPECT_EQ(Level(1).Row(), 2);
    EXPECT_EQ(Text(1, 1), "202");
    // 202 has a single call.
    EXPECT_EQ(Status(0), "Number of rows: 1");
    EXPECT_EQ(Form->HeaderControl2->SectionText(2).toStdString(),
              dictionary::FormatDuration(SumOf({"Pénzügy", "202"}).Duration));
    // Summarizing again keeps 202 the current row; a double-click itemizes into a row.
    Form->SummMenu->trigger();
    EXPECT_EQ(Form->DrawGrid1->Row(), 2);
    // The signal is emitted directly, which itemizes row 1 (201) and shows its two calls.
    emit Form->DrawGrid1->RowDoubleClicked(1);
    EXPECT_EQ(Form->ViewState().ShownDepth, 2);
    EXPECT_EQ(Text(1, 1), "201");
    EXPECT_EQ(Status(0), "Number of rows: 2");
}

TEST_F(RecordGrid, SubFieldsAndAlternateColours)
{
    // A summary list without levels gives two key columns, two zones and the total, five columns
    // in all.
    fixtures::TListOptions summary;
    summary.Kind = "summary";
    summary.Levels = 0;
    ASSERT_TRUE(Form->OpenListFile(Write("Osszesito.TarvilexList", summary))) << Form->LastError();
    // Keys COSTCENTER, EXTENSION; zones 0, 1; total. Row 1 is 201.
    ASSERT_EQ(Form->DrawGrid1->ColCount(), 5);
    EXPECT_EQ(Text(1, 1), "201");
    struct TCase { QAction *Entry; std::vector<std::string> Total; };
    // Row 1 starts with calls and cost. Ticking duration adds it (three fields), unticking calls
    // leaves two, unticking cost leaves one, and unticking duration then has no effect.
    const TCase cases[] = {
        {Form->DurationMenu, {"2", "0:01:15", "14,75"}},
        {Form->CounterMenu, {"0:01:15", "14,75"}},
        {Form->CostMenu, {"0:01:15"}},
        {Form->DurationMenu, {"0:01:15"}},   // the last counter stays ticked
    };
    for (const auto &c : cases) {
        c.Entry->trigger();
        ASSERT_EQ(Form->ViewState().SubFields.size(), c.Total.size()) << c.Entry->objectName().toStdString();
        for (std::size_t i = 0; i < c.Total.size(); ++i) EXPECT_EQ(Text(4, 1, int(i)), c.Total[i]);
        // The sub-cell just past the last field is empty.
        EXPECT_EQ(Text(4, 1, int(c.Total.size())), "");
    }
    EXPECT_TRUE(Form->DurationMenu->isChecked());

    // Alternate colours: the selected row 1 shows light grey, not the selection.
    const QRect cell = Form->DrawGrid1->CellRect(0, 1);
    const QPoint probe(cell.left() + 1, cell.top() + 1);
    const QColor highlight = Form->DrawGrid1->palette().color(QPalette::Highlight);
    EXPECT_EQ(Form->DrawGrid1->viewport()->grab().toImage().pixelColor(probe), highlight);
    Form->AlternateColorsMenu->trigger();
    const QImage alternate = Form->DrawGrid1->viewport()->grab().toImage();
    // Inside the row its grey; around it the frame that marks the current row.
    EXPECT_EQ(alternate.pixelColor(cell.left() + 4, cell.center().y()), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(alternate.pixelColor(cell.left() + 10, cell.top() + 1), highlight);
    const QRect second = Form->DrawGrid1->CellRect(0, 2);
    // Row 2 is neither current nor shaded, so both of its probes are white.
    EXPECT_EQ(alternate.pixelColor(second.left() + 10, second.top() + 1), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(alternate.pixelColor(second.left() + 4, second.center().y()), QColor(0xFF, 0xFF, 0xFF));
    Form->AlternateColorsMenu->trigger();
    // Switching alternate colours off brings back the plain selection highlight.
    EXPECT_EQ(Form->DrawGrid1->viewport()->grab().toImage().pixelColor(probe), highlight);
}

TEST_F(RecordGrid, AutomaticWidthsOnlyGrow)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    ASSERT_TRUE(Form->SetColumnWidthMenu->isChecked());
    // A width set by hand survives a repaint while automatic widths are on.
    Form->DrawGrid1->SetColWidth(3, 300);
    (void)Form->DrawGrid1->grab();
    EXPECT_EQ(Form->DrawGrid1->ColWidth(3), 300);
    // Switching the option on fits every column to its texts at once.
    Form->SetColumnWidthMenu->trigger();
    EXPECT_FALSE(Form->ViewState().AutomaticWidths);
    Form->SetColumnWidthMenu->trigger();
    ASSERT_TRUE(Form->ViewState().AutomaticWidths);
    for (int column = 0; column < 4; ++column) {
        EXPECT_GE(Form->DrawGrid1->ColWidth(column), Form->DrawGrid1->MeasuredWidth(column, 1)) << column;
        EXPECT_GE(Form->DrawGrid1->ColWidth(column), Form->DrawGrid1->MeasuredWidth(column, 0)) << column;
        EXPECT_LT(Form->DrawGrid1->ColWidth(column), 300) << column;
    }
    // The totals header sections follow the columns, one pixel wider.
    EXPECT_EQ(Form->HeaderControl1->SectionWidth(2), Form->DrawGrid1->ColWidth(2) + 1);
}

TEST_F(RecordGrid, ListWithoutLevelsHasNoPanel)
{
    fixtures::TListOptions flat;
    flat.Levels = 0;
    // With no levels, the panel is hidden, summarizing is disabled, and all four records are
    // listed, 301 being the last.
    ASSERT_TRUE(Form->OpenListFile(Write("Lapos.TarvilexList", flat))) << Form->LastError();
    EXPECT_TRUE(Form->GroupBox1->isHidden());
    EXPECT_FALSE(Form->SummMenu->isEnabled());
    EXPECT_FALSE(Form->GroupBox4->isVisibleTo(Form.get()));
    EXPECT_EQ(Status(0), "Number of rows: 4");
    EXPECT_EQ(Text(1, 4), "301");
    Form->SummMenu->trigger();   // disabled: nothing happens
    EXPECT_EQ(Form->ViewState().ShownDepth, 0);
    EXPECT_EQ(Form->DrawGrid1->ColCount(), 4);
}

TEST_F(RecordGrid, PanelCloseButtonAndMenu)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    // The menu entry is enabled only while the panel is hidden.
    EXPECT_FALSE(Form->ShowControlbreaksMenu->isEnabled());
    Form->SpeedButton1->click();
    EXPECT_TRUE(Form->GroupBox1->isHidden());
    EXPECT_TRUE(Form->ShowControlbreaksMenu->isEnabled());
    Form->ShowControlbreaksMenu->trigger();
    EXPECT_FALSE(Form->GroupBox1->isHidden());
    EXPECT_FALSE(Form->ShowControlbreaksMenu->isEnabled());
}

TEST_F(RecordGrid, ScreenFormatIsWrittenAndRestored)
{
    fixtures::TListOptions options;
    options.UserDir = Folder.Path() + "users";
    const std::string formats = Folder.File("users/Formats.Dir/Hivasok");
    // The format folder is created under the list's user folder before the list opens.
    std::filesystem::create_directories(formats);
    const std::string list = Write("Hivasok.TarvilexList", options);
    ASSERT_TRUE(Form->OpenListFile(list)) << Form->LastError();
    EXPECT_TRUE(Form->SetColumnWidthMenu->isChecked());   // no depth element yet
    Form->DrawGrid1->SetColWidth(1, 123);
    // Each Store call writes one width into the current view's entry; element _2 is the detail
    // view.
    Form->StoreColumnWidths();
    Form->SetControlBreakPanelWidth(300);
    Form->StorePanelWidth();
    Form->LevelPanels().Grid(1)->SetColWidth(0, 77);
    Form->StoreLevelColumnWidths(1);
    Form->SummMenu->trigger();             // creates "_1" from the current widths
    // Destroying the window writes Screen.XML, as the file check right after shows.
    Form.reset();
    ASSERT_TRUE(platform::FileExists(formats + "/Screen.XML"));
    platform::TXmlDocument saved;
    saved.LoadFromFile(formats + "/Screen.XML");
    // The record-grid width goes under _2/column1, the panel width is an attribute of _2, and
    // level 1's grid widths go under controlbreak1.
    EXPECT_EQ(platform::AttributeText(saved.Root().child("_2").child("column1"), "width"), "123");
    EXPECT_EQ(platform::AttributeText(saved.Root().child("_2"), "controlbreakwidth"), "300");
    EXPECT_EQ(platform::AttributeText(saved.Root().child("_2").child("controlbreak1").child("column0"), "width"), "77");
    EXPECT_TRUE(saved.Root().child("_1"));

    NewForm();
    ASSERT_TRUE(Form->OpenListFile(list)) << Form->LastError();
    // In the new window the stored widths come back and automatic widths are unchecked.
    EXPECT_FALSE(Form->SetColumnWidthMenu->isChecked());
    EXPECT_EQ(Form->DrawGrid1->ColWidth(1), 123);
    EXPECT_EQ(Form->ControlBreakPanelWidth(), 300);
    EXPECT_EQ(Form->LevelPanels().Grid(1)->ColWidth(0), 77);
}

TEST_F(RecordGrid, WidthsOfAListFromAnotherMachineAreRemembered)
{
    // The list's user folder is a path of the producing machine.
    fixtures::TListOptions options;
    // The user folder is a Windows path that cannot exist here, so the formats are expected under
    // UserDataFolder instead.
    options.UserDir = "C:\\Users\\anna\\Tarvilex";
    const std::string list = Write("Hivasok.TarvilexList", options);
    ASSERT_TRUE(Form->OpenListFile(list)) << Form->LastError();
    Form->DrawGrid1->SetColWidth(1, 123);
    Form->StoreColumnWidths();
    Form.reset();
    EXPECT_TRUE(platform::FileExists(platform::UserDataFolder() + "/Formats.Dir/Hivasok/Screen.XML"));
    // Built directly rather than with NewForm, so this window is not shown.
    Form = std::make_unique<app::TListViewForm>(*Modules);
    ASSERT_TRUE(Form->OpenListFile(list)) << Form->LastError();
    EXPECT_EQ(Form->DrawGrid1->ColWidth(1), 123);
}

TEST_F(RecordGrid, BundledSamples)
{
    const std::string samples = std::string(TARVILEX_BIN_DIR) + "/samples/";
    ASSERT_TRUE(Form->OpenListFile(samples + "Detailed.TarvilexList")) << Form->LastError();
    EXPECT_EQ(Form->StatusBar1Panel->text().toStdString(), "Tételrekordok száma: 2000");
    // The list carries its panel width; the columns fit their titles.
    EXPECT_EQ(Form->ControlBreakPanelWidth(), 330);
    for (int column = 0; column < Form->DrawGrid1->ColCount(); ++column)
        EXPECT_GE(Form->DrawGrid1->ColWidth(column), Form->DrawGrid1->MeasuredWidth(column, 0)) << column;
    EXPECT_EQ(Form->DrawGrid1->CellText(3, 0).toStdString(), "Név");
    EXPECT_EQ(Level(0).CellText(0, 1).toStdString(), "Értékesítés");
    // Both totals carry the cost: sums of the PRICE column read record by record.
    const int price = 12;
    ASSERT_EQ(Form->DrawGrid1->CellText(price, 0).toStdString(), "Költség");
    // Every item record is read through a fresh read set, and its PRICE is added to the list sum.
    const auto set = Form->List().NewReadSet();
    double all = 0, group = 0;
    const auto &first = Form->SelectedGroup(1);
    for (std::int64_t r = 0; r < Form->List().Header.RecordCount; ++r) {
        Form->List().ReadItemRecord(*set, r);
        const double cost = set->DataRecord->FieldValueAsFloat("PRICE");
        all += cost;
        // Record numbers here start at 0, while the group's First and Last start at 1, hence r +
        // 1.
        if (r + 1 >= first.First && r + 1 <= first.Last) group += cost;
    }
    // A non-empty group keeps the group check from passing on an empty sum.
    EXPECT_GT(group, 0);
    EXPECT_EQ(Form->HeaderControl1->SectionText(price).toStdString(), dictionary::FormatMoney(all));
    EXPECT_EQ(Form->HeaderControl2->SectionText(price).toStdString(), dictionary::FormatMoney(group));

    ASSERT_TRUE(Form->OpenListFile(samples + "Statistics.TarvilexList")) << Form->LastError();
    // Class column, then the enabled zones in slot order and the total.
    ASSERT_EQ(Form->DrawGrid1->ColCount(), 5);
    EXPECT_EQ(Text(0, 0), "Hívásosztály");
    EXPECT_EQ(Text(0, 3), "Bejövő");
    EXPECT_EQ(Text(1, 0, -1), "Helyi");
    EXPECT_EQ(Text(4, 0, -1), "Összesen");
    EXPECT_EQ(Form->HeaderControl1->SectionText(4, 0).toStdString(), "1200");   // every call of the sample
    int piece = 0;
    // The total column's call counts over every data row add up to the header's 1200.
    for (int row = 1; row < Form->DrawGrid1->RowCount(); ++row) piece += std::stoi(Text(4, row, 0));
    EXPECT_EQ(piece, 1200);
}

TEST_F(RecordGrid, EveryViewOfTheDetailedSampleShowsItsFiguresWhole)
{
    const std::string samples = std::string(TARVILEX_BIN_DIR) + "/samples/";
    ASSERT_TRUE(Form->OpenListFile(samples + "Detailed.TarvilexList")) << Form->LastError();
    // Grabs the window so it lays out, then checks that every column fits the texts of its first
    // 30 rows and both totals headers, allowing the one extra pixel.
    const auto expectWhole = [this](const std::string &view) {
        (void)Form->grab();
        app::TRecordGrid &grid = *Form->DrawGrid1;
        for (int c = 0; c < grid.ColCount(); ++c) {
            for (int r = 0; r < std::min(grid.RowCount(), 30); ++r)
                EXPECT_GE(grid.ColWidth(c), grid.MeasuredWidth(c, r)) << view << " column " << c << " row " << r;
            for (const app::TTotalsHeader *header : {Form->HeaderControl1, Form->HeaderControl2})
                EXPECT_GE(grid.ColWidth(c) + 1, header->NeededWidth(c)) << view << " totals of column " << c;
        }
    };
    expectWhole("detail");
    std::vector<int> detailWidths;
    for (int c = 0; c < Form->DrawGrid1->ColCount(); ++c) detailWidths.push_back(Form->DrawGrid1->ColWidth(c));
    Form->SummMenu->trigger();
    expectWhole("summarized once");
    Form->SummMenu->trigger();
    expectWhole("summarized twice");
    // Automatic widths switched on in a summarized view, then back to the
    // detail view: it gets its own widths back.
    Form->SetColumnWidthMenu->trigger();
    if (!Form->SetColumnWidthMenu->isChecked()) Form->SetColumnWidthMenu->trigger();
    // Two itemize steps lead from depth 0 back to the detail view.
    Form->ItemizeMenu->trigger();
    Form->ItemizeMenu->trigger();
    std::vector<int> widths;
    for (int c = 0; c < Form->DrawGrid1->ColCount(); ++c) widths.push_back(Form->DrawGrid1->ColWidth(c));
    // The detail view gets back the widths it had before, not those fitted in the summarized
    // views.
    EXPECT_EQ(widths, detailWidths);
    expectWhole("itemized again");
}

TEST_F(RecordGrid, TheVisibleLevelGridsShareThePanelsHeight)
{
    ASSERT_TRUE(Form->OpenListFile(Write("Hivasok.TarvilexList"))) << Form->LastError();
    (void)Form->grab();
    // The room is the visible height of the panel's scroll area.
    const int room = Form->ScrollBox1->viewport()->height();
    int used = 0;
    for (int level = 0; level < 2; ++level) used += Form->LevelPanels().PanelHeight(level);
    // Together the two level panels fill more than three quarters of the room, never more than all
    // of it, and split it equally.
    EXPECT_GT(used, room * 3 / 4) << "room " << room;
    EXPECT_LE(used, room);
    EXPECT_EQ(Form->LevelPanels().PanelHeight(0), Form->LevelPanels().PanelHeight(1));
}
