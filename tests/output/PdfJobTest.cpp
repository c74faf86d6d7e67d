// PDF from unattended jobs, end to end: the built program run on each sample
// list with its default print format (and the detailed list at every summary
// level), the PDF read back with poppler's tools and held against the pages
// Paginate gives in this process.
#include "document/JobPagesUnit.h"
#include "document/ListOutputUnit.h"
#include "tests/output/OutputTestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// The first visible leaf cell of a band: the one whose value a page shows
// first for each of its rows.
std::vector<std::string> LeafNames(pugi::xml_node band)
{
    // Returns every visible leaf in document order, not just the first; callers take front() for
    // the first item cell, or scan the list for a total cell.
    std::vector<std::string> names;
    for (pugi::xml_node cell : band.children()) {
        // Only the exact text "True" counts: a missing attribute or any other spelling skips the
        // cell together with all of its children.
        if (std::string_view(cell.attribute("visible").value()) != "True") continue;
        // A cell with children is a group, so its own visible leaves take its place, depth first.
        if (cell.first_child())
            for (const std::string &name : LeafNames(cell)) names.push_back(name);
        else
            names.push_back(cell.name());
    }
    return names;
}

// The start of a value, as it stands even when the cell cuts it short.
std::string Start(const std::string &value) { return value.substr(0, 6); }

class PdfJob : public outputtest::TOutputFixture {
protected:
    // The Qt Gui application is made before the base set-up, so it exists before Check lays out
    // any page.
    void SetUp() override
    {
        outputtest::EnsureGuiApplication();
        TOutputFixture::SetUp();
    }

    // Runs one "normal" step and checks the PDF against the pages here.
    void Check(const std::string &sample, int level)
    {
        // Labels every failure message, since one test calls Check for several samples and levels.
        const std::string what = sample + " level " + std::to_string(level);
        // The dictionary and separators the program itself starts with.
        platform::SetProgramFolderForTesting(TARVILEX_BIN_DIR "/");
        dictionary::SetStartupSeparatorsForTesting('/', '.', ':');
        // Built again after the settings change, replacing the modules and list from SetUp on each
        // call of Check.
        Modules = std::make_unique<document::TDataModules>();
        List = std::make_unique<document::TOpenList>(*Modules);
        ASSERT_TRUE(List->OpenListFile(std::string(TARVILEX_BIN_DIR) + "/samples/" + sample + ".TarvilexList"));
        formats::TListFormatModule &format = Modules->ListFormat;
        format.SetFormatType("normal");
        format.ResetLevel();
        // The default print format for this summary level; its XML text goes into the job file
        // too, so the child program and this process page the same format.
        format.BuildDefaultFormat(level);
        const std::string formatText = platform::ElementXml(format.Root());
        // Job, pages and values made here are the reference the PDF is held against.
        document::TOutputJob job(*List, format.Format);
        document::TJobPages pages(job);
        document::TListValues values(job);

        const std::string pdf = Folder.File("out.pdf"), jobFile = Folder.File("job.XML");
        // One "normal" generate step whose format is given inline under outerposting; each call of
        // Check overwrites job.XML and out.pdf.
        testsupport::WriteFile(jobFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><generatepdfcsvexcel filename=\"" +
                                            List->FileName + "\" outerposting=\"true\"><outerposting><formats>"
                                            "<f formatfilename=\"p\">" + formatText + "</f></formats></outerposting>"
                                            "<generate type=\"normal\" format=\"p\" filename=\"" + pdf + "\"/>"
                                            "</generatepdfcsvexcel>");
        const outputtest::TProgramRun run = outputtest::RunJob(jobFile);
        // ASSERT returns from Check only; the test's later Check calls still run.
        ASSERT_EQ(run.ExitCode, 0) << what << ": " << run.Text();

        const std::string info = outputtest::RunProgram("pdfinfo", {QString::fromStdString(pdf)}).Text();
        std::smatch m;
        ASSERT_TRUE(std::regex_search(info, m, std::regex("Pages: +([0-9]+)"))) << info;
        EXPECT_EQ(std::stoi(m[1]), pages.PageCount()) << what;
        ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) << info;
        const bool landscape = std::string_view(job.FormatRoot().attribute("orientation").value()) == "landscape";
        EXPECT_EQ(std::stod(m[1]) > std::stod(m[2]), landscape) << what << info;
        // The sheet in whole points, as the engine writes it.
        const QSize sheet = formats::SheetSize(job.FormatRoot());
        // SheetSize is in tenths of a millimetre, 254 to the inch: 1480 gives 1480 × 72 / 254 ≈
        // 419.5, written as 420 points, hence the tolerance of 1. The longer sides are compared,
        // so orientation does not matter here.
        EXPECT_NEAR(std::max(std::stod(m[1]), std::stod(m[2])), std::max(sheet.width(), sheet.height()) * 72 / 254.0, 1.0) << what;

        const QString text = QString::fromStdString(outputtest::RunProgram("pdftotext", {"-layout", QString::fromStdString(pdf), "-"}).Text());
        // pdftotext ends each page with a form feed, so page n is element n - 1.
        const QStringList pageTexts = text.split('\f');
        const pugi::xml_node page = job.FormatRoot().child("page");
        const std::vector<std::string> itemCells = LeafNames(page.child("item"));
        ASSERT_FALSE(itemCells.empty());
        for (int n = 1; n <= pages.PageCount() && n <= pageTexts.size(); ++n) {
            const std::string shown = pageTexts[n - 1].toStdString();
            const std::string where = what + " page " + std::to_string(n);
            EXPECT_NE(shown.find(List->SystemName), std::string::npos) << where;       // page header: firm
            EXPECT_NE(shown.find(job.Context.DateText), std::string::npos) << where << ": " << job.Context.DateText;   // and the date of listing
            // For an Items entry with First 9 and Count 3, rows 9 and 11 are added; only the
            // page's first and last rows are checked below.
            std::vector<std::pair<std::int32_t, std::int32_t>> rows;   // position, level
            for (const formats::TPlanEntry &e : pages.Pagination().Page(n))
                if (e.Kind == formats::TEntryKind::Items) {
                    rows.emplace_back(e.First, e.Level);
                    rows.emplace_back(e.First + e.Count - 1, e.Level);
                }
            // A page with no item rows has nothing to check beyond its header.
            if (rows.empty()) continue;
            for (const auto &row : {rows.front(), rows.back()}) {
                // A level at or past LevelCount means an item record, read at zero-based index
                // position - 1; lower levels read a control-break record at the position itself.
                if (row.second >= List->LevelCount())
                    List->ReadItemRecord(*job.ReadSet, row.first - 1);
                else
                    List->ReadBreakRecord(*job.ReadSet, row.second, row.first);
                // Points the values at the row just read, so ItemValue formats that record.
                values.CurrentRecordNumber = row.first;
                const std::string value = values.ItemValue(itemCells.front());
                // Only the first six characters are looked for, since a narrow cell may cut the
                // value with an ellipsis.
                EXPECT_NE(shown.find(Start(value)), std::string::npos) << where << " row " << row.first << ": " << value;
            }
        }
        // The list total on the last page: the first total cell with a value.
        const std::string last = pageTexts.value(pages.PageCount() - 1).toStdString();
        // Only the first total cell with a value is checked; the name cell is skipped.
        for (const std::string &name : LeafNames(page.child("total"))) {
            if (name == "totalname") continue;
            const std::string total = values.TotalValue(name);
            if (total.empty()) continue;
            EXPECT_NE(last.find(total), std::string::npos) << what << " total " << name << " " << total;
            break;
        }
    }
};

}  // namespace

TEST_F(PdfJob, NormalStepsWriteThePagesOfEverySample)
{
    // The detailed sample at summary levels 0 to 2, the others at level 0 only.
    for (int level = 0; level <= 2; ++level) Check("Detailed", level);
    Check("Summary", 0);
    Check("Statistics", 0);
}

TEST_F(PdfJob, AListWithoutRecordsWritesNoPdfAndTheJobGoesOn)
{
    const std::string pdf = Folder.File("empty.pdf"), csv = Folder.File("after.csv"), jobFile = Folder.File("job.XML");
    // An empty A4 print page, 2100 × 2970 tenths of a millimetre, and a CSV format holding only a
    // total row.
    const std::string format = "<f formatfilename=\"p\"><listformat formattype=\"normal\" width=\"2100\" height=\"2970\"><page/></listformat></f>"
                               "<f formatfilename=\"c\"><listformat formattype=\"csv\" columnseparator=\";\"><page><total><totalname fixtext=\"Total\"/></total></page></listformat></f>";
    testsupport::WriteFile(jobFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><generatepdfcsvexcel filename=\"" TARVILEX_BIN_DIR
                                    "/samples/Empty.TarvilexList\" outerposting=\"true\"><outerposting><formats>" + format +
                                        "</formats></outerposting><generate type=\"normal\" format=\"p\" filename=\"" + pdf +
                                        "\"/><generate type=\"csv\" format=\"c\" filename=\"" + csv + "\"/></generatepdfcsvexcel>");
    const outputtest::TProgramRun run = outputtest::RunJob(jobFile);
    // Exit code 0 with no PDF but a CSV shows that the empty step is skipped and the job goes on
    // to its next step.
    EXPECT_EQ(run.ExitCode, 0) << run.Text();
    EXPECT_FALSE(platform::FileExists(pdf));
    EXPECT_TRUE(platform::FileExists(csv));
    // The program's log in its own folder names the skipped target.
    const std::string log = testsupport::ReadFile(TARVILEX_BIN_DIR "/TarvilexViewer.LOG");
    EXPECT_NE(log.find("nothing to write, no file: " + pdf), std::string::npos);
}
