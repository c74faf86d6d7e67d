#include "tests/output/OutputTestSupport.h"
#include "tests/support/WorkbookReadBack.h"

#include "output/ExcelUnit.h"

#include <QCoreApplication>

#include <filesystem>

using outputtest::FormatText;

namespace {

class ExcelWriter : public outputtest::TOutputFixture {
protected:
    // The workbook of the open list with the format, read back.
    testsupport::TReadBack Workbook(const std::string &format, const std::atomic<bool> &stop = Never,
                                    const output::TProgress &progress = {})
    {
        const auto job = Job(format);
        const std::string target = Folder.File("out.xlsx");
        Complete = output::WriteExcelFile(target, *job, output::ExcelDurationFormat, progress, stop);
        return testsupport::ReadBack(Folder, target);
    }
    static inline const std::atomic<bool> Never{false};
    bool Complete = false;
};

// A cost centre of one call on extension 201 and five on 202, so that the
// second run of items fills rows 12 to 16 with the format below.
std::vector<fixtures::TCall> SixCalls()
{
    std::vector<fixtures::TCall> calls{{{"A", "201", "30", "1.5"}, {0, 30, 30, 1, 1.5, 1.0, 0}}};
    for (int i = 1; i <= 5; ++i)
        calls.push_back({{"A", "202", std::to_string(60 * i), std::to_string(i) + ".5"}, {0, 60 * i, 60 * i, 1, i + 0.5, 1.0, 0}});
    return calls;
}

const std::string kHeaderCell = " bottomvisible=\"True\" bottomwidth=\"3\" bottomcolor=\"255\"";

// Rows: 1 title, 2 period, then per extension its group line, two header
// lines, the items and the subtotal.
std::string TwoLevelFormat(const char *live)
{
    return FormatText(
        std::string("dateseparator=\".\" decimalsign=\",\" level=\"0\" liveexcel=\"") + live + "\"",
        "<pageheader><title fixtext=\"Calls\" fontname=\"Times New Roman\" fontsize=\"24\" fontbold=\"True\"/></pageheader>"
        "<pageheader1><period fixtext=\"%\"/></pageheader1><pageheader2 visible=\"False\"/>"
        "<header><EXTENSION fixtext=\"Extension\"" + kHeaderCell + "/><DURATION fixtext=\"Duration\"/>"
        "<T fixtext=\"Total\" backgroundcolor=\"15790320\"><PIECE_T fixtext=\"n\"/><COST_T fixtext=\"c\"/><DURATION_T fixtext=\"d\"/></T>"
        "</header>"
        "<controlbreak_0><COSTCENTER/></controlbreak_0><controlbreak_1><EXTENSION fixtext=\"Ext %\"/></controlbreak_1>"
        "<item><EXTENSION datatype=\"1\"/><DURATION datatype=\"3\"/><COST datatype=\"5\" decimals=\"2\"/></item>"
        "<subtotal_1><subtotalname fixtext=\"Sub\"/><DURATION datatype=\"3\"/><PIECE/>"
        "<T><DURATION_T datatype=\"3\"/></T></subtotal_1>"
        "<subtotal_0><subtotalname fixtext=\"Sum\"/><DURATION datatype=\"3\"/></subtotal_0>"
        "<total><totalname fixtext=\"Total\"/><DURATION datatype=\"3\"/><x/><T><COST_T datatype=\"5\" decimals=\"2\"/></T></total>"
        "<pagefooter visible=\"False\"/>");
}

// Seconds of a value read back as a duration (a number of days, a time or
// a time span).
double Seconds(const std::string &fact)
{
    const auto colon = fact.find(':');
    const std::string kind = fact.substr(0, colon), value = fact.substr(colon + 1);
    if (kind == "timedelta") return std::stod(value);
    if (kind == "num") return std::stod(value) * 86400;
    if (kind == "time") return std::stoi(value.substr(0, 2)) * 3600 + std::stoi(value.substr(3, 2)) * 60 + std::stoi(value.substr(6, 2));
    return -1;
}

}  // namespace

TEST_F(ExcelWriter, CellsAreTypedFormattedAndHeadersMerged)
{
    Open({}, SixCalls());
    const testsupport::TReadBack back = Workbook(TwoLevelFormat("True"));
    EXPECT_TRUE(Complete);
    EXPECT_EQ(back["A1 value"], "str:Calls");
    EXPECT_EQ(back["A1 font"], "Times New Roman 24.0 True False None theme:1");
    EXPECT_EQ(back["A2 value"], "str:2013.03.01 - 2013.03.31");
    EXPECT_EQ(back["A3 value"], "str:A");
    EXPECT_EQ(back["A4 value"], "str:Ext 201");
    // Both header blocks: plain titles over both rows, the group title over its three sub-cells.
    std::vector<std::string> merges = back.Merges;
    std::sort(merges.begin(), merges.end());
    EXPECT_EQ(merges, (std::vector<std::string>{"A10:A11", "A5:A6", "B10:B11", "B5:B6", "C10:E10", "C5:E5"}));
    EXPECT_EQ(back["A5 value"], "str:Extension");
    EXPECT_EQ(back["C5 value"], "str:Total");
    EXPECT_EQ(back["C5 fill"], "solid FFF0F0F0");
    EXPECT_EQ(back["C6 value"], "str:n");
    EXPECT_EQ(back["E6 value"], "str:d");
    // Border width code 3 is a double line, at the foot of the merged title.
    EXPECT_EQ(back["A6 bottom"], "double FFFF0000");
    // Item line: a text column stays text, a duration is a time, "1,50" the number 1.5.
    EXPECT_EQ(back["A7 value"], "str:201");
    EXPECT_EQ(back["A7 format"], "@");
    EXPECT_EQ(Seconds(back["B7 value"]), 30);
    EXPECT_EQ(back["B7 format"], "[h]:mm:ss");
    EXPECT_EQ(back["C7 value"], "num:1.5");
    EXPECT_EQ(back["C7 format"], "0,00");
    EXPECT_EQ(back["C16 value"], "num:5.5");
    // Nothing after the total: the page footer is invisible.
    EXPECT_EQ(back["sheet maxrow"], "19");
}

TEST_F(ExcelWriter, LiveSumsReferToTheRowsTheyAddUp)
{
    Open({}, SixCalls());
    const testsupport::TReadBack live = Workbook(TwoLevelFormat("True"));
    struct SumCase { const char *cell; const char *formula; double seconds; };
    const SumCase sums[] = {
        {"B8", "=SUM(B7:B7)", 30},               // one item
        {"B17", "=SUM(B12:B16)", 900},           // R[-5]C:R[-1]C in row 17
        {"D17", "=SUM(D12:D16)", 0},             // every sub-cell of a group: the same sum
        {"B18", "=SUM(B8,B17)", 930},            // the subtotal rows of the level below
        {"B19", "=SUM(B18)", 930},               // the total: the outermost subtotals
    };
    for (const auto &c : sums) {
        EXPECT_EQ(live[std::string(c.cell) + " value"], std::string("str:") + c.formula) << c.cell;
        EXPECT_EQ(Seconds(live[std::string(c.cell) + " cached"]), c.seconds) << c.cell;
    }
    // A plain PIECE column holds its value; the total's cost sums the rows of the total's own entry.
    EXPECT_EQ(live["C17 value"], "<absent>");   // PIECE without a slot has no subtotal value
    EXPECT_EQ(live["A17 value"], "str:Sub");

    // Without live sums the same cells hold the values.
    const testsupport::TReadBack values = Workbook(TwoLevelFormat("False"));
    EXPECT_EQ(Seconds(values["B17 value"]), 900);              // the group's duration
    EXPECT_EQ(Seconds(values["D17 value"]), 900);              // DURATION_T of extension 202
    EXPECT_EQ(values["D19 value"], "num:19.0");                // COST_T of the list, "19,00" read with ","
    EXPECT_EQ(values["D19 format"], "0,00");
}

TEST_F(ExcelWriter, StoppedWorkbookEndsWithTheInterruptionLine)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Open({}, SixCalls());
    // Stops once row 13 is reached: after the first item of extension 202.
    class TStoppingWriter : public output::TOutputWriter {
    public:
        explicit TStoppingWriter(output::TOutputRunner &runner) : Runner(runner) {}
        void Write(const document::TOutputJob &job, const std::string &file, const output::TProgress &,
                   const std::atomic<bool> &stop) override
        {
            output::WriteExcelFile(file, job, output::ExcelDurationFormat, [this](std::int64_t row, std::int64_t) {
                if (row >= 13) Runner.Stop();
            }, stop);
        }
        bool KeepsStoppedOutput() const override { return true; }
        output::TOutputRunner &Runner;
    };
    output::TOutputRunner runner;
    const std::string target = Folder.File("stopped.xlsx");
    runner.Start(Job(TwoLevelFormat("True")), std::make_unique<TStoppingWriter>(runner), target);
    runner.Wait();
    ASSERT_EQ(runner.LastResult().Outcome, output::TOutputOutcome::Stopped) << runner.LastResult().Error;
    const testsupport::TReadBack back = testsupport::ReadBack(Folder, target);
    EXPECT_EQ(back["C12 value"], "num:1.5");
    EXPECT_EQ(back["A13 value"], "<absent>");
    EXPECT_EQ(back["B13 value"], "<absent>");
    // The test's program folder has no dictionary: the key stands for its text.
    EXPECT_EQ(back["A14 value"], "str:********** _Interrupted **********");
    EXPECT_EQ(back["A14 format"], "General");
    EXPECT_EQ(back["sheet maxrow"], "14");   // no subtotal, no total

    // A workbook that fails leaves no file under the target name, nor beside it.
    const std::string failing = Folder.File("failed.xlsx");
    runner.Start(Job(FormatText("level=\"0\"", "<item><EXTENSION backgroundcolor=\"-16777201\"/></item>")),
                 std::make_unique<output::TExcelWriter>(), failing);
    runner.Wait();
    EXPECT_EQ(runner.LastResult().Outcome, output::TOutputOutcome::Failed);
    EXPECT_FALSE(platform::FileExists(failing));
    std::vector<std::string> left;
    for (const auto &entry : std::filesystem::directory_iterator(Folder.Path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"calls.TarvilexList", "readback.py", "stopped.xlsx"}));
    // The same colour on a column that is not shown fails nothing.
    runner.Start(Job(FormatText("level=\"0\"", "<item><EXTENSION/><DURATION visible=\"False\" backgroundcolor=\"-16777201\"/></item>")),
                 std::make_unique<output::TExcelWriter>(), Folder.File("hidden.xlsx"));
    runner.Wait();
    EXPECT_EQ(runner.LastResult().Outcome, output::TOutputOutcome::Written) << runner.LastResult().Error;
}

TEST_F(ExcelWriter, ListLongerThanTheSheetEndsWithALineThatSaysSoAndFails)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Open({}, SixCalls());
    const std::string line = "str:********** _ExcelRowLimit **********";
    // Through the runner: cut in the items of extension 202, the workbook is
    // kept whole under the target name and the output fails with the reason.
    output::TOutputRunner runner;
    const std::string target = Folder.File("cut.xlsx");
    runner.Start(Job(TwoLevelFormat("True")), std::make_unique<output::TExcelWriter>(output::ExcelDurationFormat, 14), target);
    runner.Wait();
    EXPECT_EQ(runner.LastResult().Outcome, output::TOutputOutcome::Failed);
    EXPECT_NE(runner.LastResult().Error.find("does not fit on one sheet of 14 rows"), std::string::npos) << runner.LastResult().Error;
    const testsupport::TReadBack back = testsupport::ReadBack(Folder, target);
    EXPECT_EQ(back["C13 value"], "num:2.5");
    EXPECT_EQ(back["A14 value"], line);
    EXPECT_EQ(back["A14 format"], "General");
    EXPECT_EQ(back["A14 left"], "None none");
    for (const char *fact : {"B14 value", "C14 value", "A15 value"}) EXPECT_EQ(back[fact], "<absent>") << fact;
    EXPECT_EQ(back["sheet maxrow"], "14");

    // Cut in the second header line: the titles merged down over it lose
    // their merge, so the line shows; the rest of that header line goes.
    const std::string header = Folder.File("header.xlsx");
    EXPECT_THROW(output::WriteExcelFile(header, *Job(TwoLevelFormat("True")), output::ExcelDurationFormat, {}, Never, 11),
                 output::TKeptOutputError);
    const testsupport::TReadBack cut = testsupport::ReadBack(Folder, header);
    EXPECT_EQ(cut["A11 value"], line);
    EXPECT_EQ(cut["E11 value"], "<absent>");
    EXPECT_EQ(cut["C10 value"], "str:Total");
    std::vector<std::string> merges = cut.Merges;
    std::sort(merges.begin(), merges.end());
    EXPECT_EQ(merges, (std::vector<std::string>{"A5:A6", "B5:B6", "C10:E10", "C5:E5"}));
    EXPECT_EQ(cut["sheet maxrow"], "11");
}

TEST_F(ExcelWriter, WorkbooksAreXlsxAndTheRowEstimateFollowsThePlan)
{
    EXPECT_EQ(output::ExcelTargetName("/out/calls.xls"), "/out/calls.XLSX");
    EXPECT_EQ(output::ExcelTargetName("/out/calls"), "/out/calls.XLSX");
    Open({}, SixCalls());
    // From 3: the centre's and 201's group lines, one item + 1, a subtotal,
    // 202's group line, five items + 1, two subtotals, then 2 more.
    EXPECT_EQ(output::ExcelRowEstimate(*Job(TwoLevelFormat("True"))), 3 + 1 + 1 + 2 + 1 + 1 + 6 + 1 + 1 + 2);
}
