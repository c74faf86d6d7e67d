/*
 * Tests the format selection dialog against a list whose built-in formats are written into the
 * list file and whose user formats are XML files in the list's folder under
 * "user/Formats.Dir/Hivasok". The fixture writes both and opens the list; `Open` then builds a
 * form on the shared modules and list and picks a kind, which fills the rows. Each test checks one
 * side of the form: which rows a kind offers, button enabling and preview by selection, what OK
 * loads, sorting and refilling, the CSV and Excel cell grids, and the zoomed page picture. The
 * form holds references to the fixture's modules and list, so it must not outlive the test.
 */
#include "editors/SelectFormatUnit.h"

#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "editors/FormatGridPreviewUnit.h"
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Carried in the list file: two print formats with a screen format between
// them, so that the second print format is child 2 of "formats".
const char *kBuiltIn =
    "<f><listformat name=\"Zeta nyomtatás\" formattype=\"normal\" level=\"1\" width=\"2972\" height=\"2102\"><page/></listformat></f>"
    "<f><listformat name=\"\" formattype=\"screen\"/></f>"
    "<f><listformat name=\"alfa\" formattype=\"normal\" level=\"2\" width=\"2102\" height=\"2972\"><page/></listformat></f>"
    "<f><listformat name=\"Excel\" formattype=\"excel\" level=\"0\" listfilename=\"Hivasok\"><page visible=\"True\">"
    "<header visible=\"True\" name=\"_Header\">"
    "<EXTENSION visible=\"True\" fixtext=\"Mellék|Extension\" fieldid=\"EXTENSION\" backgroundcolor=\"255\""
    " fontname=\"Calibri\" fontsize=\"11\" fontbold=\"True\" fontcolor=\"16711680\" horizontalalignment=\"1\""
    " verticalalignment=\"1\" leftvisible=\"True\" leftcolor=\"0\" leftwidth=\"2\"/>"
    "</header></page></listformat></f>";

// A user print format named "Beta" at level 0, 2102 by 2972 in the units that the zoom test
// converts at 25400 per inch, with a page inset by 100 on the top and left.
const char *kPrintFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<listformat name=\"Beta\" formattype=\"normal\" level=\"0\" listfilename=\"Hivasok\" width=\"2102\" height=\"2972\">"
    "<page left=\"100\" top=\"100\" width=\"1902\" height=\"2772\"/></listformat>";

// A CSV format with a group column, a fixed text and the page-context cells.
const char *kCsvFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<listformat name=\"Saját CSV\" formattype=\"csv\" level=\"0\" listfilename=\"Hivasok\" columnseparator=\";\">"
    "<page visible=\"True\" name=\"_ParamsOfPage\">"
    "<pageheader visible=\"True\" name=\"_PageHeader\">"
    "<inserted visible=\"True\" fixtext=\"\" fieldid=\"inserted\"/>"
    "<firm visible=\"True\" fixtext=\"A cég neve: %|Firm name: %\" fieldid=\"firm\"/></pageheader>"
    "<pageheader2 visible=\"True\" name=\"_PageHeader2\"><remark visible=\"True\" fixtext=\"Megjegyzés: %|Remark: %\"/></pageheader2>"
    "<controlbreak_0 visible=\"True\" name=\"_Controlbreak\"><COSTCENTER visible=\"True\" fixtext=\"Költséghely: %|Cost centre: %\"/></controlbreak_0>"
    "<header visible=\"True\" name=\"_Header\">"
    "<EXTENSION visible=\"True\" fixtext=\"Mellék|Extension\"/>"
    "<COST visible=\"False\" fixtext=\"Díj|Cost\"/>"
    "<T visible=\"True\" fixtext=\"Összesen|Total\"><PIECE_T visible=\"True\" fixtext=\"db.|pcs.\"/>"
    "<IMPULSE_T visible=\"False\" fixtext=\"imp.|imp.\"/><COST_T visible=\"True\" fixtext=\"ár|cost\"/></T>"
    "</header>"
    "<item visible=\"True\" name=\"_Item\"><EXTENSION visible=\"True\" fixtext=\"\"/><inserted visible=\"True\" fixtext=\"Fix\" fieldid=\"inserted\"/></item>"
    "<pagefooter visible=\"True\" name=\"_PageFooter\"><listid visible=\"True\" fixtext=\"\"/></pagefooter>"
    "</page></listformat>";

// Each test gets a fresh temporary folder, dictionary language 0, new data modules, and a list
// opened from a file that carries `kBuiltIn` and points its user folder at the format files
// written here.
class SelectFormat : public ::testing::Test {
protected:
    // Qt widgets cannot be built without an application object, so one is made once for the whole
    // suite.
    static void SetUpTestSuite() { testsupport::EnsureApplication(); }
    void SetUp() override
    {
        // The folder and language are set before the modules are created, so the modules start
        // from this test's folder and from the same dictionary language in every test.
        testsupport::UseAsProgramFolder(Folder);
        dictionary::SetLanguageIndex(0);
        Modules = std::make_unique<document::TDataModules>();
        List = std::make_unique<document::TOpenList>(*Modules);

        // The subfolder name matches the `listfilename="Hivasok"` of the formats, so this is where
        // the form looks for user files of this list.
        FormatFolder = Folder.File("user/Formats.Dir/Hivasok");
        std::filesystem::create_directories(FormatFolder);
        PrintFile = FormatFolder + "/{1}.XML";
        CsvFile = FormatFolder + "/{2}.XML";
        testsupport::WriteFile(PrintFile, kPrintFile);
        testsupport::WriteFile(CsvFile, kCsvFile);
        // Neither is offered: another formattype, and a file that is no XML.
        testsupport::WriteFile(FormatFolder + "/Screen.XML", "<listformat formattype=\"screen\"/>");
        // The closing `>` is missing, so this file cannot be parsed and must not show up as a row.
        testsupport::WriteFile(FormatFolder + "/broken.XML", "<listformat formattype=\"normal\"");

        fixtures::TListOptions options;
        options.UserDir = Folder.File("user");
        options.Formats = kBuiltIn;
        fixtures::WriteList(Folder.File("calls.TarvilexList"), options);
        // Opening is asserted in SetUp, so a list that fails to open stops the test before any
        // form is built on it.
        ASSERT_TRUE(List->OpenListFile(Folder.File("calls.TarvilexList")));
    }
    void TearDown() override
    {
        // The list was built on `*Modules`, so it is destroyed first; the language is reset
        // because opening a list may switch it, and it must not carry into the next test.
        List.reset();
        Modules.reset();
        dictionary::SetLanguageIndex(0);
    }
    // The folder and summary level are set before `SetFormatKind`, because the tests read the rows
    // right after this returns, so setting the kind is what fills and previews the list.
    std::unique_ptr<editors::TSelectFormatForm> Open(int kind)
    {
        auto form = std::make_unique<editors::TSelectFormatForm>(*Modules, *List);
        // The dialog is kept from showing messages while tests drive it.
        form->QuietMessages = true;
        form->SetListFolder(Folder.Path());
        form->SetActualSummLevel(1);
        form->SetFormatKind(kind);
        return form;
    }
    // Joins the first five columns with commas, e.g. "Beta,0,<path>,FILE," for a file row; a
    // built-in row ends with its child index in "formats", such as 2 for "alfa", because the
    // screen format sits at 1.
    static std::string Row(const editors::TSelectFormatForm &form, int row)
    {
        const QTreeWidgetItem *item = form.ListView9->topLevelItem(row);
        std::string out;
        for (int c = 0; c < 5; ++c) out += (c ? "," : "") + item->text(c).toStdString();
        return out;
    }
    static void Select(editors::TSelectFormatForm &form, std::initializer_list<int> rows)
    {
        // The old selection is cleared first, so only the given rows stay selected; an empty list
        // leaves nothing selected.
        form.ListView9->clearSelection();
        for (int row : rows) form.ListView9->topLevelItem(row)->setSelected(true);
    }
    // The format held by the modules, which only OK replaces, as opposed to the form's own preview
    // copy read by `PreviewedName`.
    std::string LoadedName() const { return platform::AttributeText(Modules->ListFormat.Root(), "name"); }
    static std::string PreviewedName(const editors::TSelectFormatForm &form)
    {
        return platform::AttributeText(form.PreviewedFormat().Root(), "name");
    }

    testsupport::TTempFolder Folder;
    std::unique_ptr<document::TDataModules> Modules;
    std::unique_ptr<document::TOpenList> List;
    std::string FormatFolder, PrintFile, CsvFile;
};

// Uses Qt's upper-casing so accented letters in paths compare the same way as the known file list,
// which the cases expect in upper case.
std::string Upper(const std::string &text) { return QString::fromStdString(text).toUpper().toStdString(); }

}  // namespace

TEST_F(SelectFormat, OffersTheFormatsOfTheKind)
{
    // Built-in rows show this translated text in their source column instead of a path.
    const std::string builtIn = dictionary::Translate("_BuildInFormat");
    struct Case {
        int kind;
        std::vector<std::string> rows;
        std::vector<std::string> known;
    };
    // Kind 0 offers the two built-in print formats and Beta; Screen.XML and broken.XML are left
    // out. Kind 1 offers only the CSV file, kind 2 only the built-in Excel format, and kind 7
    // matches nothing.
    const Case cases[] = {
        {0,
         {"Zeta nyomtatás,1," + builtIn + ",BI,0", "alfa,2," + builtIn + ",BI,2", "Beta,0," + PrintFile + ",FILE,"},
         {Upper(PrintFile)}},
        {1, {"Saját CSV,0," + CsvFile + ",FILE,"}, {Upper(CsvFile)}},
        {2, {"Excel,0," + builtIn + ",BI,3"}, {}},
        {7, {}, {}},
    };
    // A new form for each case, so no selection or sort order is carried from the previous kind.
    for (const Case &c : cases) {
        const auto form = Open(c.kind);
        std::vector<std::string> rows;
        for (int r = 0; r < form->ListView9->topLevelItemCount(); ++r) rows.push_back(Row(*form, r));
        EXPECT_EQ(rows, c.rows) << "kind " << c.kind;
        EXPECT_EQ(form->KnownFormatFiles(), c.known) << "kind " << c.kind;
        // The first row is selected and previewed; without rows nothing is, and the dialog says why.
        EXPECT_EQ(form->BitBtn1->isEnabled(), !c.rows.empty()) << "kind " << c.kind;
        EXPECT_EQ(form->NoFormatLabel->isHidden(), !c.rows.empty()) << "kind " << c.kind;
        if (c.rows.empty()) {
            // `rfind` with position 0 only matches at the start, so this checks that the label
            // begins with the translated text.
            EXPECT_EQ(form->NoFormatLabel->text().toStdString().rfind(dictionary::Translate("_NoFormatOfKind"), 0), 0u);
        }
        if (!c.rows.empty()) {
            EXPECT_EQ(PreviewedName(*form), form->ListView9->topLevelItem(0)->text(0).toStdString());
            // Previewing the first row must leave the modules' format untouched; the fixture
            // loaded none, so its name is empty.
            EXPECT_EQ(LoadedName(), "") << "the current format changes only with OK";
        }
    }
    const auto form = Open(0);
    // Kind 0 is the "normal" format type, the one the print formats carry.
    EXPECT_EQ(form->FormatType(), "normal");
    EXPECT_EQ(form->windowTitle().toStdString(),
              dictionary::Translate("_SelectFormatForm") + " [" + dictionary::Translate("_ActualSummLevel") + ": 1]");
    EXPECT_EQ(form->ListView9->headerItem()->text(0).toStdString(), dictionary::Translate("_Naming"));
    // The column that tells built-in rows from file rows is kept for the form's use and not shown.
    EXPECT_TRUE(form->ListView9->isColumnHidden(editors::TSelectFormatForm::SourceColumn));
    // No column title is cut.
    for (int column = 0; column < 3; ++column)
        EXPECT_GE(form->ListView9->columnWidth(column), form->ListView9->header()->sectionSizeHint(column)) << column;
}

TEST_F(SelectFormat, MissingFormatFolderLeavesTheBuiltInFormats)
{
    // With the user folder removed, a new list is opened and the form is built without
    // `SetListFolder`, so only the built-ins can be offered and no known file remains.
    std::filesystem::remove_all(Folder.File("user"));
    document::TOpenList reopened(*Modules);
    ASSERT_TRUE(reopened.OpenListFile(Folder.File("calls.TarvilexList")));
    editors::TSelectFormatForm form(*Modules, reopened);
    form.SetFormatKind(0);
    ASSERT_EQ(form.ListView9->topLevelItemCount(), 2);
    EXPECT_EQ(form.ListView9->topLevelItem(1)->text(0), "alfa");
    EXPECT_TRUE(form.KnownFormatFiles().empty());
}

TEST_F(SelectFormat, EnablingFollowsTheSelection)
{
    struct Case {
        // Indexes into the rows in the order the form fills them for kind 0.
        std::initializer_list<int> rows;   // of: Zeta (BI), alfa (BI), Beta (file)
        bool ok, remove, duplicate;
        const char *previewed;             // what the module holds afterwards, "" for nothing shown
    };
    // Several rows turn OK and duplicate off but keep remove on; duplicate is only on for a single
    // file row, and the preview shows the first selected row. No selection turns everything off
    // and hides the picture.
    const Case cases[] = {
        {{0, 1}, false, true, false, "Zeta nyomtatás"},
        {{1, 2}, false, true, false, "alfa"},
        {{2}, true, true, true, "Beta"},
        {{1}, true, true, false, "alfa"},
        {{}, false, false, false, ""},
    };
    const auto form = Open(0);
    for (const Case &c : cases) {
        Select(*form, c.rows);
        const std::string what = "rows selected: " + std::to_string(c.rows.size()) + ", first " +
                                 (c.rows.size() ? std::to_string(*c.rows.begin()) : "-");
        EXPECT_EQ(form->BitBtn1->isEnabled(), c.ok) << what;
        EXPECT_EQ(form->ToolButton7->isEnabled(), c.ok) << what;
        EXPECT_EQ(form->ToolButton4->isEnabled(), c.remove) << what;
        EXPECT_EQ(form->ToolButton5->isEnabled(), c.duplicate) << what;
        // An empty expected name stands for no preview at all.
        const bool shown = *c.previewed != '\0';
        EXPECT_EQ(!form->PicturePanel->isHidden(), shown) << what;
        // Print formats are previewed as a page picture, so the cell grid stays hidden whatever is
        // selected.
        EXPECT_TRUE(form->DrawGrid1->isHidden()) << what;
        if (shown) {
            EXPECT_EQ(PreviewedName(*form), c.previewed) << what;
            EXPECT_EQ(form->StaticText1->text().toStdString(), c.previewed) << what;
        } else {
            EXPECT_TRUE(form->StaticText1->text().isEmpty()) << what;
        }
    }
    // The commands that need no selection come later; they stay off.
    EXPECT_FALSE(form->ToolButton3->isEnabled());
    // These were never enabled by any of the selections above.
    EXPECT_FALSE(form->ToolButton1->isEnabled());
    EXPECT_FALSE(form->ToolButton2->isEnabled());
}

TEST_F(SelectFormat, OkLoadsTheSelectedFormat)
{
    struct Case { int row; const char *name; const char *width; };
    // Zeta is the landscape built-in and Beta the portrait file, so the width shows which one was
    // loaded.
    const Case cases[] = {{0, "Zeta nyomtatás", "2972"}, {2, "Beta", "2102"}};
    for (const Case &c : cases) {
        const auto form = Open(0);
        Select(*form, {c.row});
        // Whatever the module was given since, OK puts the chosen format there.
        Modules->ListFormat.Format.LoadFromText("<listformat name=\"other\" formattype=\"csv\"/>");
        form->BitBtn1->click();
        EXPECT_EQ(form->result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(LoadedName(), c.name);
        EXPECT_EQ(platform::AttributeText(Modules->ListFormat.Root(), "width"), c.width) << c.name;
        EXPECT_EQ(platform::AttributeText(Modules->ListFormat.Root(), "formattype"), "normal") << c.name;
    }
    const auto form = Open(0);
    // Cancel closes the dialog as rejected.
    form->BitBtn2->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(SelectFormat, SortsByTheClickedColumnAndKeepsItAfterRefill)
{
    struct Case { int column; std::vector<std::string> names; };
    // By level, Beta (0) comes first, then Zeta (1) and alfa (2).
    const Case cases[] = {
        {0, {"alfa", "Beta", "Zeta nyomtatás"}},   // case does not count
        {1, {"Beta", "Zeta nyomtatás", "alfa"}},   // levels 0, 1, 2
    };
    const auto names = [](const editors::TSelectFormatForm &form) {
        std::vector<std::string> out;
        for (int r = 0; r < form.ListView9->topLevelItemCount(); ++r)
            out.push_back(form.ListView9->topLevelItem(r)->text(0).toStdString());
        return out;
    };
    for (const Case &c : cases) {
        const auto form = Open(0);
        // The signal is emitted directly to act as a click on the header section.
        emit form->ListView9->header()->sectionClicked(c.column);
        EXPECT_EQ(names(*form), c.names) << "column " << c.column;
        EXPECT_EQ(form->SortColumn(), c.column);
        // The refill must keep the clicked column's order and not fall back to the fill order.
        form->FillFormatList();
        EXPECT_EQ(names(*form), c.names) << "after refill, column " << c.column;
        // The refill selects and previews the first row of the sorted list.
        EXPECT_EQ(PreviewedName(*form), c.names.front());
        ASSERT_EQ(form->ListView9->selectedItems().size(), 1);
        EXPECT_EQ(form->ListView9->selectedItems().front()->text(0).toStdString(), c.names.front());
    }
}

TEST_F(SelectFormat, RefillListsTheKnownFilesThatStillExist)
{
    const auto form = Open(0);
    // Beta is the only file row; the two other rows are built-ins.
    ASSERT_EQ(form->ListView9->topLevelItemCount(), 3);
    // A file put into the folder later is not seen; a deleted one goes away.
    testsupport::WriteFile(FormatFolder + "/{3}.XML", kPrintFile);
    // The refill only goes through the files found when the form opened, so {3}.XML is not picked
    // up and the count stays at 3.
    form->FillFormatList();
    EXPECT_EQ(form->ListView9->topLevelItemCount(), 3);
    std::filesystem::remove(PrintFile);
    form->FillFormatList();
    // Beta's file is gone, so only the two built-in rows are left.
    EXPECT_EQ(form->ListView9->topLevelItemCount(), 2);
}

TEST_F(SelectFormat, CsvGridShowsTheCellsAsWritten)
{
    const auto form = Open(1);
    // A CSV format is shown as a cell grid instead of a page picture.
    ASSERT_FALSE(form->DrawGrid1->isHidden());
    EXPECT_TRUE(form->PicturePanel->isHidden());
    const editors::TFormatGridModel &grid = *form->GridModel;
    // page, pageheader, pageheader2, controlbreak_0, header, item, pagefooter
    // and the first row; the header has the most cells (3) plus the first column.
    ASSERT_EQ(grid.rowCount(), 7);
    ASSERT_EQ(grid.columnCount(), 4);
    // Reads a cell's display text from the grid model.
    const auto text = [&](int row, int column) { return grid.data(grid.index(row, column)).toString().toStdString(); };
    // The list is English (its language 1).
    const std::string today = dictionary::FormatDate(dictionary::Today());
    struct Case { int row, column; std::string shown; };
    // A "%" in a fixed text is replaced by a value: the firm is "Próba Kft." and other values show
    // "XXX". For this English list the part after "|" is used. The control break title is numbered
    // from 1, an item cell with an empty fixed text shows "XXX", and the page footer's list id
    // shows "Hivasok".
    const Case cases[] = {
        {0, 0, ""},
        {1, 0, dictionary::Translate("_PageHeader")},
        {1, 2, "Firm name: Próba Kft."},
        {2, 1, "Remark: XXX"},
        {3, 0, "1. " + dictionary::Translate("_Controlbreak")},
        {3, 1, "Cost centre: XXX"},
        {4, 0, dictionary::Translate("_Header")},
        {4, 1, "Extension"},
        {4, 2, ""},                              // invisible
        {4, 3, "Total\npcs. | cost"},            // visible sub-cells on the second line
        {5, 1, "XXX"},
        {5, 2, "Fix"},
        {6, 1, "Hivasok"},
    };
    for (const Case &c : cases) EXPECT_EQ(text(c.row, c.column), c.shown) << c.row << "," << c.column;
    // Band titles in column 0 are bold; CSV cells carry no cell formatting, unlike Excel cells.
    EXPECT_TRUE(grid.data(grid.index(4, 0), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(grid.data(grid.index(4, 1), editors::TFormatGridModel::FormattedRole).toBool());
    // Columns grow to their texts.
    const QFontMetrics metrics(form->DrawGrid1->font());
    // The column is wider than its longest text, here with room for four more spaces.
    EXPECT_GE(form->DrawGrid1->columnWidth(2), metrics.horizontalAdvance("Firm name: Próba Kft.    "));
}

TEST_F(SelectFormat, ExcelGridCarriesTheCellFormatting)
{
    const auto form = Open(2);
    ASSERT_FALSE(form->DrawGrid1->isHidden());
    const editors::TFormatGridModel &grid = *form->GridModel;
    // The page row and the header band, the only band this Excel format has.
    ASSERT_EQ(grid.rowCount(), 2);
    const QModelIndex cell = grid.index(1, 1);   // header, EXTENSION
    EXPECT_EQ(grid.data(cell).toString(), "Extension");
    EXPECT_TRUE(grid.data(cell, editors::TFormatGridModel::FormattedRole).toBool());
    EXPECT_EQ(grid.data(cell, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));   // 255: red in the low byte
    // The font colour 16711680 is 0xFF0000 and is read with red in the low byte, so it lands in
    // the blue channel.
    EXPECT_EQ(grid.data(cell, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    const QFont font = grid.data(cell, Qt::FontRole).value<QFont>();
    EXPECT_EQ(font.family(), "Calibri");
    EXPECT_EQ(font.pointSize(), 11);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    // Both alignments given as 1 map to centred here.
    EXPECT_EQ(grid.data(cell, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
    const editors::TPreviewCell &shown = grid.Cell(1, 1);
    // The left border comes from the left* attributes, visible and 2 wide; the next border has no
    // attributes, so it is off.
    EXPECT_TRUE(shown.Borders[0].Visible);
    EXPECT_EQ(shown.Borders[0].Width, 2);
    EXPECT_FALSE(shown.Borders[1].Visible);
}

TEST_F(SelectFormat, PagePreviewFollowsTheZoom)
{
    const auto form = Open(0);
    Select(*form, {2});   // Beta: A4 portrait, 2102 x 2972
    // The expected pixel sizes below are worked out for 96 dots per inch, so any other screen
    // stops the test.
    ASSERT_EQ(int(std::lround(form->screen()->logicalDotsPerInch())), 96);
    // round(2102 * 96 * z / 25400) + 5 and the same for 2972.
    struct Case { int zoom, width, height; };
    // At 100%: 2102 × 96 / 25400 = 7.94, × 100 = 794, + 5 = 799, and 2972 gives 1123 + 5 = 1128.
    // At 50% that is 397 + 5 = 402 and 562 + 5 = 567. At 0% only the 5 is left.
    const Case cases[] = {{100, 799, 1128}, {50, 402, 567}, {0, 5, 5}};
    for (const Case &c : cases) {
        form->SpinEdit1->setValue(c.zoom);
        EXPECT_EQ(form->Image1->pixmap().size(), QSize(c.width, c.height)) << "zoom " << c.zoom;
    }
}

TEST_F(SelectFormat, HeaderRowIsDoubleWhereSubCellTitlesFollow)
{
    // A detailed list: only a format that folds levels has the second line.
    struct Case { const char *level; bool twice; };
    const Case cases[] = {{"0", false}, {"1", true}};
    for (const Case &c : cases) {
        std::string text = kCsvFile;
        // Replaces the first `level="0"`, which is 9 characters long, in the format's opening tag;
        // the file is rewritten before the form is opened so that the form reads the new level.
        text.replace(text.find("level=\"0\""), 9, std::string("level=\"") + c.level + "\"");
        testsupport::WriteFile(CsvFile, text);
        const auto form = Open(1);
        const int header = 4, item = 5;
        ASSERT_EQ(form->GridModel->BandName(header), "header");
        // The header row is measured against the item row, so the test does not depend on the
        // font's height.
        EXPECT_EQ(form->DrawGrid1->rowHeight(header), (c.twice ? 2 : 1) * form->DrawGrid1->rowHeight(item)) << c.level;
    }
}

TEST_F(SelectFormat, DefaultCsvFormatShowsTheColumnTitles)
{
    // The default format of the open list, saved as a user's format file.
    formats::TListFormatModule &format = Modules->ListFormat;
    // The type and list file name are set before the default format is built from them.
    format.SetFormatType("csv");
    format.SetListFileName("Hivasok");
    format.ResetLevel();
    format.BuildDefaultFormat(0);
    formats::SetAttribute(format.Root(), "name", "Alap");
    // The fixture's CSV file is deleted, so the saved default is the only CSV format offered.
    std::filesystem::remove(CsvFile);
    format.SaveToFile(FormatFolder + "/{4}.XML");

    const auto form = Open(1);
    ASSERT_EQ(form->ListView9->topLevelItemCount(), 1);
    EXPECT_EQ(form->ListView9->topLevelItem(0)->text(0), "Alap");
    const editors::TFormatGridModel &grid = *form->GridModel;
    int header = -1;
    for (int row = 0; row < grid.rowCount(); ++row)
        if (grid.BandName(row) == "header") header = row;
    ASSERT_GE(header, 0);
    // A detailed list at level 0: a leading inserted cell, then the columns.
    // The list is English; the first two titles are not in the shipped dictionary.
    const std::string titles[] = {dictionary::Translate("_CostCenter"), dictionary::Translate("_Extension"),
                                  "Duration", "Cost"};
    // Column 0 holds the band title and column 1 the leading inserted cell, so the column titles
    // start at column 2.
    EXPECT_EQ(grid.data(grid.index(header, 1)).toString(), "");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid.data(grid.index(header, i + 2)).toString().toStdString(), titles[i]) << i;
}

TEST_F(SelectFormat, EveryBundledSampleCarriesAFormatOfEachKindInItsLanguage)
{
    // The sample lists are looked up in the build's output folder.
    const std::string samples = std::string(TARVILEX_BIN_DIR) + "/samples/";
    const struct {
        const char *File;
        const char *Names[3];
    } cases[] = {
        {"Detailed.TarvilexList", {"Nyomtatási formátum", "CSV formátum", "Excel formátum"}},
        {"Summary.TarvilexList", {"Print format", "CSV format", "Excel format"}},   // an English list
        {"Statistics.TarvilexList", {"Nyomtatási formátum", "CSV formátum", "Excel formátum"}},
    };
    for (const auto &c : cases) {
        // The fixture's list object is reused for each sample; each must offer exactly one format
        // per kind, named in that sample's language.
        ASSERT_TRUE(List->OpenListFile(samples + c.File)) << c.File;
        for (int kind = 0; kind < 3; ++kind) {
            const auto form = Open(kind);
            ASSERT_EQ(form->ListView9->topLevelItemCount(), 1) << c.File << " kind " << kind;
            EXPECT_EQ(form->ListView9->topLevelItem(0)->text(0).toStdString(), c.Names[kind]) << c.File;
            EXPECT_TRUE(form->BitBtn1->isEnabled()) << c.File << " kind " << kind;
        }
    }
}

TEST_F(SelectFormat, PagePreviewDrawsTheSamplePageOfTheRow)
{
    const auto form = Open(0);
    // Only Beta is selected, so whatever is drawn comes from Beta's page.
    Select(*form, {2});   // Beta: no bands, so the page header's logo alone is drawn
    const QImage image = form->Image1->pixmap().toImage();
    ASSERT_EQ(image.size(), QSize(799, 1128));
    // The logo sits at the page's top left: (100, 100) page units, 38 pixels in.
    const auto inked = [&](QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) != Qt::white) ++count;
        return count;
    };
    // The logo starts at 100 page units, and 100 × 96 / 254 is about 38 pixels, so the area from
    // (38, 38) must hold ink.
    EXPECT_GT(inked(QRect(38, 38, 60, 40)), 100);
    // The middle of the page has no bands to draw, so it stays white.
    EXPECT_EQ(inked(QRect(300, 300, 400, 700)), 0);
}
