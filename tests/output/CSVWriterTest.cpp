/*
 * Checks the CSV writer's bytes against the fixture's open list. Each test opens the list with
 * options or calls, builds a format text from separator and level attributes plus band elements,
 * and compares the written file with an expected string. The tests cover band layout,
 * control-break levels, group columns and invisible cells, failures raised before writing, and the
 * runner's start, stop and refusal paths. They also check that the program's own separators stay
 * unchanged while an output runs, that one and two threads give the same bytes, and that
 * out-of-range levels are clamped. TPausingCsvWriter holds the worker at its first progress
 * report, so a test must call Start, acquire Reached, act, release Release, then Wait.
 */
#include "tests/output/OutputTestSupport.h"

#include "dictionary/LanguageUnit.h"

#include <QCoreApplication>

#include <filesystem>
#include <semaphore>

using outputtest::FormatText;

namespace {

// Open, Csv, Job, Folder, List and Modules used below come from TOutputFixture, which this fixture
// extends without additions.
class CsvWriter : public outputtest::TOutputFixture {};

// cp1250 bytes of the fixture's accented texts.
const std::string Penzugy = "P\xE9nz\xFCgy";
const std::string Ertekesites = "\xC9rt\xE9kes\xEDt\xE9s";

}  // namespace

// With Language 0, each fixtext of the form "a|b" shows the text before the bar, and "%" takes the
// field's value. Without control breaks, each item band gives one row per call, and the total adds
// them: 12.50 + 2.25 + 30.00 + 100.75 = 145.50.
TEST_F(CsvWriter, ListWithoutBreaksWritesEveryBandOnceInTheCodePage)
{
    fixtures::TListOptions options;
    options.Levels = 0;
    options.Language = 0;
    // Open must come before Csv, which writes the currently open list.
    Open(options);
    const std::string csv = Csv(FormatText(
        "columnseparator=\";\" dateseparator=\".\" decimalsign=\",\" level=\"0\"",
        "<pageheader><title fixtext=\"Hívások|Calls\"/><firm fixtext=\"Cég: %|Firm: %\"/></pageheader>"
        "<pageheader1><period fixtext=\"Időszak: %|Period: %\"/><date fixtext=\"%\"/></pageheader1>"
        "<pageheader2><remark fixtext=\"Megjegyzés: %|Remark: %\"/></pageheader2>"
        "<header><EXTENSION fixtext=\"Mellék|Extension\"/><COST fixtext=\"Költség|Cost\"/></header>"
        "<item><EXTENSION fixtext=\"\"/><COST fixtext=\"\"/></item>"
        "<total><totalname fixtext=\"Összesen|Total\"/><COST fixtext=\"\"/></total>"
        "<pagefooter><product fixtext=\"x\"/><listid fixtext=\"\"/></pagefooter>"));
    // The start-up date separator is "-": the period's joint stays " - ".
    EXPECT_EQ(csv, "H\xEDv\xE1sok;C\xE9g: Pr\xF3" "ba Kft.\r\n"
                   "Id\xF5szak: 2013.03.01 - 2013.03.31;2013.03.31 10:00:00\r\n"
                   "Megjegyz\xE9s: Megjegyz\xE9s\r\n"
                   "Mell\xE9k;K\xF6lts\xE9g\r\n"
                   "201;12,50\r\n201;2,25\r\n202;30,00\r\n301;100,75\r\n"
                   "\xD6sszesen;145,50\r\n"
                   ";7\r\n");
    // The format's characters were the output's alone.
    EXPECT_EQ(dictionary::FormatMoney(12.5), "12.50");
    // Writing with "," and "." leaves the program-wide formatting as it was: money still formats
    // as "12.50", and the start-up date separator is still '-'.
    EXPECT_EQ(dictionary::StartupDateSeparator(), '-');
}

// Cost centre is break 0 and extension is break 1. Each extension repeats its group line and the
// column header before its items. Each cost centre closes with "Sum", for example 14.75 + 30.00 =
// 44.75 for the first centre. That Sum line has a trailing empty field for COST.
TEST_F(CsvWriter, TwoLevelsRepeatTheColumnHeaderForEveryInnermostGroup)
{
    // The default options give the list the two breaks the expected text relies on.
    Open({});
    const std::string csv = Csv(FormatText(
        "columnseparator=\"#9\" dateseparator=\".\" decimalsign=\".\" level=\"0\"",
        "<pageheader visible=\"False\"><title fixtext=\"Calls\"/></pageheader>"
        "<pageheader1 visible=\"False\"/><pageheader2 visible=\"False\"/>"
        "<header><EXTENSION fixtext=\"Extension\"/><COST fixtext=\"Cost\"/></header>"
        "<controlbreak_0><COSTCENTER fixtext=\"\"/></controlbreak_0>"
        "<controlbreak_1><EXTENSION fixtext=\"Ext %\"/></controlbreak_1>"
        "<item><EXTENSION fixtext=\"\"/><COST fixtext=\"\"/></item>"
        "<subtotal_1><subtotalname fixtext=\"Subtotal\"/><COST_T fixtext=\"\"/></subtotal_1>"
        // COST without a slot is no counter in a subtotal: an empty field.
        "<subtotal_0><subtotalname fixtext=\"Sum\"/><COST_T fixtext=\"\"/><COST fixtext=\"\"/></subtotal_0>"
        "<total><totalname fixtext=\"Total\"/><COST fixtext=\"\"/></total>"
        "<pagefooter visible=\"False\"/>"));
    // The column separator "#9" comes out as a tab. Invisible page headers and footer add no
    // lines, so the output starts with the first cost centre's group line.
    EXPECT_EQ(csv, Penzugy + "\r\n"
                   "Ext 201\r\nExtension\tCost\r\n201\t12.50\r\n201\t2.25\r\nSubtotal\t14.75\r\n"
                   "Ext 202\r\nExtension\tCost\r\n202\t30.00\r\nSubtotal\t30.00\r\n"
                   "Sum\t44.75\t\r\n" +
                   Ertekesites + "\r\n"
                   "Ext 301\r\nExtension\tCost\r\n301\t100.75\r\nSubtotal\t100.75\r\n"
                   "Sum\t100.75\t\r\n"
                   "Total\t145.50\r\n");
}

// In a summary list, the header takes two lines around group column T. The first line holds the
// group title, and the second holds the titles of its visible sub-cells under empty fields. The
// hidden DURATION_T takes no column in any band.
TEST_F(CsvWriter, GroupColumnsFillsAndInvisibleCellsOfASummaryList)
{
    fixtures::TListOptions options;
    options.Kind = "summary";
    options.Levels = 0;
    Open(options);
    const std::string group = "<T fixtext=\"Total\"><PIECE_T fixtext=\"Calls\"/><COST_T fixtext=\"Cost\"/>"
                              "<DURATION_T visible=\"False\" fixtext=\"Dur\"/></T>";
    const std::string csv = Csv(FormatText(
        "columnseparator=\";\" dateseparator=\".\" decimalsign=\",\" level=\"0\"",
        // The firm above the group column of two visible sub-cells is preceded
        // by one extra separator; a field text holding the separator stays.
        "<pageheader><title fixtext=\"Calls\"/><x fixtext=\"Sec;ond\"/><firm fixtext=\"Firm: %\"/></pageheader>"
        "<pageheader1 visible=\"False\"/>"
        "<pageheader2><remark fixtext=\"Remark: %\"/><x visible=\"False\" fixtext=\"X\"/><y fixtext=\"Y\"/></pageheader2>"
        "<header><COSTCENTER visible=\"False\" fixtext=\"Centre\"/><EXTENSION fixtext=\"Extension\"/>" + group +
        "</header>"
        "<item><COSTCENTER visible=\"False\"/><EXTENSION/><T><PIECE_T/><COST_T/><DURATION_T visible=\"False\"/></T></item>"
        "<total><totalname fixtext=\"Total\"/><x visible=\"False\"/><T><PIECE_T/><COST_T/></T></total>"
        "<pagefooter><a visible=\"False\"/><listid/><b fixtext=\"zzz\"/></pagefooter>"));
    // Each item line is a summary per extension: extension 201 has 2 calls costing 12,50 + 2,25 =
    // 14,75. The total line adds all four calls to 145,50.
    EXPECT_EQ(csv, "Calls;Sec;ond;;Firm: Pr\xF3" "ba Kft.\r\n"
                   "Remark: Megjegyz\xE9s;;Y;\r\n"
                   // No leading field for the invisible first column in line 1 ...
                   "Extension;Total;\r\n"
                   ";;Calls;Cost\r\n"
                   // ... but an empty one in the item lines.
                   ";201;2;14,75\r\n;202;1;30,00\r\n;301;1;100,75\r\n"
                   "Total;;4;145,50\r\n"
                   "7;\r\n");
}

// At level 1, items are summarized per extension. The hidden group G_0 still leaves its two empty
// fields in those rows, while the subtotal and total rows, which have no G_0, leave one for the
// hidden x.
TEST_F(CsvWriter, ControlBreakLevelRowsKeepTheFieldsOfAnInvisibleGroup)
{
    Open({});
    const std::string header = "<header><EXTENSION fixtext=\"Ext\"/>"
                               "<G_0 visible=\"False\" fixtext=\"Local\"><PIECE_0 fixtext=\"n\"/><COST_0 fixtext=\"c\"/></G_0>"
                               "<T fixtext=\"All\"><PIECE_T fixtext=\"n\"/><COST_T fixtext=\"c\"/></T></header>";
    const std::string csv = Csv(FormatText(
        "columnseparator=\";\" dateseparator=\".\" decimalsign=\",\" level=\"1\"",
        "<pageheader visible=\"False\"/><pageheader1 visible=\"False\"/><pageheader2 visible=\"False\"/>" + header +
        "<controlbreak_0><COSTCENTER/></controlbreak_0>"
        "<item><EXTENSION/><G_0 visible=\"False\"><PIECE_0/><COST_0/></G_0><T><PIECE_T/><COST_T/></T></item>"
        "<subtotal_0><subtotalname fixtext=\"Sum\"/><x visible=\"False\"/><T><PIECE_T/><COST_T/></T></subtotal_0>"
        "<total><totalname fixtext=\"Total\"/><x visible=\"False\"/><T><PIECE_T/><COST_T/></T></total>"
        "<pagefooter visible=\"False\"/>"));
    // The column header is repeated under each cost centre's group line.
    const std::string columnHeader = "Ext;;All;\r\n;;n;c\r\n";
    // Worked sum for the first centre: 2 + 1 calls = 3, and 14,75 + 30,00 = 44,75.
    EXPECT_EQ(csv, Penzugy + "\r\n" + columnHeader + "201;;;2;14,75\r\n202;;;1;30,00\r\nSum;;3;44,75\r\n" +
                       Ertekesites + "\r\n" + columnHeader + "301;;;1;100,75\r\nSum;;1;100,75\r\n"
                       "Total;;4;145,50\r\n");
}

TEST_F(CsvWriter, FailuresRaiseBeforeAnythingIsWritten)
{
    Open({});
    const std::string bands = "<item><EXTENSION/></item>";
    // Malformed separator codes stop before the file exists.
    EXPECT_THROW(Csv(FormatText("columnseparator=\"#x\" decimalsign=\",\"", bands)), platform::TConversionError);
    // Job already throws on this code, so separators are converted while the job is built, before
    // any file is opened.
    EXPECT_THROW(Job(FormatText("columnseparator=\";\" decimalsign=\"#300\"", bands)), platform::TConversionError);
    // Neither failing call created the file Csv would write.
    EXPECT_FALSE(platform::FileExists(Folder.File("out.csv")));
    // A target that cannot be created.
    const auto job = Job(FormatText("columnseparator=\";\" decimalsign=\",\"", bands));
    // The writer raises TStreamError when the target's folder is missing, rather than returning
    // quietly.
    EXPECT_THROW(output::WriteCsvFile(Folder.File("missing/out.csv"), *job), platform::TStreamError);
}

namespace {

// Runs one output through the runner and waits for its end.
output::TOutputResult RunOutput(output::TOutputRunner &runner, std::unique_ptr<document::TOutputJob> job,
                                std::unique_ptr<output::TOutputWriter> writer, const std::string &target)
{
    // Start takes ownership of the job and writer, and Wait blocks until the worker ends. Only
    // after that may LastResult be read.
    runner.Start(std::move(job), std::move(writer), target);
    runner.Wait();
    EXPECT_FALSE(runner.Running());
    return runner.LastResult();
}

// The CSV writer, holding still at its first progress report until released,
// so that a test can look at the program while the output is under way.
class TPausingCsvWriter : public output::TOutputWriter {
public:
    // Ignores the given progress callback and passes its own, while handing on the runner's stop
    // flag.
    void Write(const document::TOutputJob &job, const std::string &file, const output::TProgress &,
               const std::atomic<bool> &stop) override
    {
        bool paused = false;
        // Only the first report blocks. It signals Reached to the test thread, then waits on
        // Release, so the worker stays mid-output until the test lets it go. Later reports return
        // at once.
        output::WriteCsvFile(file, job, [&](std::int64_t, std::int64_t) {
            if (paused) return;
            paused = true;
            Reached.release();
            Release.acquire();
        }, stop, 1);
    }
    // Both start at zero, so each acquire blocks until the other thread releases. If a test never
    // releases Release, the worker never finishes.
    std::binary_semaphore Reached{0}, Release{0};
};

}  // namespace

TEST_F(CsvWriter, RunnerWritesStopsAndRefusesTheList)
{
    int argc = 0;
    // The QCoreApplication lives for the whole test, across every runner call below.
    QCoreApplication app(argc, nullptr);
    Open({});
    // Level 2 summarizes to one line per cost centre. The first is 14,75 + 30,00 = 44,75.
    const std::string format =
        FormatText("columnseparator=\";\" decimalsign=\",\" level=\"2\"", "<item><COSTCENTER/><COST_T/></item>");
    output::TOutputRunner runner;
    output::TOutputResult written =
        RunOutput(runner, Job(format), std::make_unique<output::TCSVWriter>(), Folder.File("a.csv"));
    EXPECT_EQ(written.Outcome, output::TOutputOutcome::Written) << written.Error;
    EXPECT_EQ(testsupport::ReadFile(Folder.File("a.csv")), Penzugy + ";44,75\r\n" + Ertekesites + ";100,75\r\n");

    // A stopped output leaves the old file as it was, and nothing beside it.
    auto pausing = std::make_unique<TPausingCsvWriter>();
    TPausingCsvWriter &writer = *pausing;
    // The same target as the finished output, so the check below sees whether a stopped run
    // touched the earlier file.
    runner.Start(Job(format), std::move(pausing), Folder.File("a.csv"));
    writer.Reached.acquire();
    // Stop is requested while the worker is held in its callback. Releasing it afterwards lets the
    // writer see the flag on its next check.
    runner.Stop();
    writer.Release.release();
    runner.Wait();
    EXPECT_EQ(runner.LastResult().Outcome, output::TOutputOutcome::Stopped);
    EXPECT_EQ(testsupport::ReadFile(Folder.File("a.csv")), Penzugy + ";44,75\r\n" + Ertekesites + ";100,75\r\n");
    // Exactly two entries, so the stopped run left no other file in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 2) << "the list and a.csv";

    // The open list itself, also through a link, is never a target.
    const std::string link = Folder.File("link.TarvilexList");
    std::filesystem::create_symlink(List->FileName, link);
    const std::string before = testsupport::ReadFile(List->FileName);
    // Both the list's own name and a symlink to it are refused by Start with runtime_error.
    // Nothing runs, and the list's bytes stay the same.
    for (const std::string &target : {List->FileName, link})
        EXPECT_THROW(runner.Start(Job(format), std::make_unique<output::TCSVWriter>(), target), std::runtime_error) << target;
    EXPECT_FALSE(runner.Running());
    EXPECT_EQ(testsupport::ReadFile(List->FileName), before);

    // A folder that does not exist: nothing starts.
    EXPECT_THROW(runner.Start(Job(format), std::make_unique<output::TCSVWriter>(), Folder.File("missing/b.csv")),
                 platform::TStreamError);
}

TEST_F(CsvWriter, TheProgramKeepsItsSeparatorsWhileAnOutputRuns)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    Open({});
    // The program's start-up separators become '/', '.' and ':', unlike the format's "." and ",".
    dictionary::SetStartupSeparatorsForTesting('/', '.', ':');
    const std::string format = FormatText("columnseparator=\";\" dateseparator=\".\" decimalsign=\",\" level=\"0\"",
                                          "<pageheader1><date fixtext=\"%\"/></pageheader1><item><EXTENSION/><COST/></item>");
    output::TOutputRunner runner;
    auto pausing = std::make_unique<TPausingCsvWriter>();
    TPausingCsvWriter &writer = *pausing;
    runner.Start(Job(format), std::move(pausing), Folder.File("during.csv"));
    writer.Reached.acquire();
    // The worker is inside the output now, with "," and ".".
    const std::string money = dictionary::FormatMoney(12.5);
    const std::string date = dictionary::FormatDate(dictionary::EncodeDate(2013, 3, 31));
    writer.Release.release();
    runner.Wait();
    EXPECT_EQ(money, "12.50");
    EXPECT_EQ(date, "2013/03/31");
    ASSERT_EQ(runner.LastResult().Outcome, output::TOutputOutcome::Written) << runner.LastResult().Error;
    // The output had the format's own.
    const std::string csv = testsupport::ReadFile(Folder.File("during.csv"));
    // The first 32 bytes are the date line (21 bytes) and the first item line (11 bytes), both
    // using the format's "." and ",".
    EXPECT_EQ(csv.substr(0, 32), "2013.03.31 10:00:00\r\n201;12,50\r\n");
}

TEST_F(CsvWriter, ThreadsWriteTheSameBytesInPlanOrder)
{
    // Enough calls for many pieces: 40 cost centres of 25 extensions, 12 calls each.
    std::vector<fixtures::TCall> calls;
    // There are 40 × 25 × 12 = 12000 calls. The duration formula gives every call in the list its
    // own value.
    for (int centre = 0; centre < 40; ++centre)
        for (int extension = 0; extension < 25; ++extension)
            for (int call = 0; call < 12; ++call) {
                const int duration = centre * 1000 + extension * 10 + call;
                calls.push_back({{"C" + std::to_string(100 + centre), std::to_string(1000 + centre * 25 + extension),
                                  std::to_string(duration), "1.5"},
                                 {call % 2, duration, duration, 1, 1.5, 1.0, 0}});
            }
    Open({}, calls);
    // The format is loaded into the modules and then serialized back, so Job sees the same XML the
    // program would build.
    Modules->ListFormat.Format.LoadFromText(FormatText(
        "columnseparator=\";\" decimalsign=\",\" level=\"0\"",
        "<header><EXTENSION fixtext=\"Extension\"/><DURATION fixtext=\"Duration\"/></header>"
        "<controlbreak_0><COSTCENTER/></controlbreak_0><controlbreak_1><EXTENSION fixtext=\"Ext %\"/></controlbreak_1>"
        "<item><EXTENSION/><DURATION/></item>"
        "<subtotal_1><subtotalname fixtext=\"Sub\"/><PIECE_T/></subtotal_1>"
        "<subtotal_0><subtotalname fixtext=\"Sum\"/><COST_T/></subtotal_0>"
        "<total><totalname fixtext=\"Total\"/><COST_T/></total>"));
    const auto job = Job(platform::ElementXml(Modules->ListFormat.Root()));
    output::WriteCsvFile(Folder.File("one.csv"), *job, 1);
    // The last argument is 2 here and 1 above; the test requires the two files to be identical
    // byte for byte.
    output::WriteCsvFile(Folder.File("two.csv"), *job, 2);
    const std::string one = testsupport::ReadFile(Folder.File("one.csv"));
    EXPECT_EQ(testsupport::ReadFile(Folder.File("two.csv")), one);
    // Per cost centre: its line, per extension 1 + 1 + 12 + 1 lines, its sum.
    EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 40 * (2 + 25 * 15) + 1);
    // The 43 bytes are 6 + 10 + 20 + 7; the first call's duration is 0, which prints starting with
    // "0:".
    EXPECT_EQ(one.substr(0, 43), "C100\r\nExt 1000\r\nExtension;Duration\r\n1000;0:");
    // The last centre has Sub 12 calls and Sum 25 × 12 × 1.5 = 450,00. The Total is 40 × 450 =
    // 18000,00, and the 36 bytes are 8 + 12 + 16.
    EXPECT_EQ(one.substr(one.size() - 36), "Sub;12\r\nSum;450,00\r\nTotal;18000,00\r\n");
}

// A column whose accented text repeats, changes, and comes back: each row
// has its own text in the code page.
TEST_F(CsvWriter, RepeatedAccentedTextsOfAColumnFollowEveryRow)
{
    fixtures::TListOptions options;
    options.Levels = 0;
    std::vector<fixtures::TCall> calls;
    // The five texts repeat, change, return, and end with a shorter text that starts like the
    // first. Each row must get its own code-page bytes, not the previous row's.
    for (const char *centre : {"Pénzügy", "Pénzügy", "Értékesítés", "Pénzügy", "Pénz"})
        calls.push_back({{centre, "201", "60", "1"}, {0, 60, 60, 1, 1, 1, 0}});
    Open(options, calls);
    const std::string csv = Csv(FormatText("columnseparator=\";\" level=\"0\"", "<item><COSTCENTER/><EXTENSION/></item>"));
    EXPECT_EQ(csv, Penzugy + ";201\r\n" + Penzugy + ";201\r\n" + Ertekesites + ";201\r\n" + Penzugy +
                       ";201\r\nP\xE9nz;201\r\n");
}

TEST_F(CsvWriter, AnEmptyListWritesItsHeaderAndZeroTotals)
{
    fixtures::TListOptions options;
    options.Levels = 0;
    // With no calls at all, the header is still written, and the total shows COST 0,00 and PIECE_T
    // 0.
    Open(options, {});
    EXPECT_EQ(Csv(FormatText("columnseparator=\";\" decimalsign=\",\" level=\"0\"",
                             "<header><EXTENSION fixtext=\"Extension\"/><COST fixtext=\"Cost\"/></header>"
                             "<item><EXTENSION/><COST/></item>"
                             "<total><totalname fixtext=\"Total\"/><COST/><PIECE_T/></total>")),
              "Extension;Cost\r\nTotal;0,00;0\r\n");
}

// A level beyond the list's either way means all of it summarized or none:
// the extremes of an integer are no exception.
TEST_F(CsvWriter, FormatLevelsBeyondTheListAreClamped)
{
    Open({});
    const auto csv = [this](const std::string &level) {
        return Csv(FormatText("columnseparator=\";\" decimalsign=\",\" level=\"" + level + "\"",
                              "<item><COSTCENTER/><COST_T/></item><total><COST/></total>"));
    };
    // Level 2 is the most summarized output and level 0 is plain items. They must differ, or the
    // clamping checks below would prove nothing.
    const std::string top = csv("2"), items = csv("0");
    EXPECT_NE(top, items);
    EXPECT_EQ(csv("2147483647"), top);
    // The lowest int and -1 fall below the list's range and are clamped to the item level.
    EXPECT_EQ(csv("-2147483648"), items);
    EXPECT_EQ(csv("-1"), items);
}
