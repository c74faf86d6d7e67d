// The built program run as a separate process on job files, with no display
// and no standard input, as an unattended caller starts it.
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

// Wraps one csv listformat in an f element. The attributes and bands are pasted in as given, so
// they must already be valid XML text.
std::string CsvFormat(const std::string &name, const std::string &attributes, const std::string &bands)
{
    return "<f formatfilename=\"" + name + "\"><listformat name=\"" + name + "\" formattype=\"csv\" " + attributes +
           "><page>" + bands + "</page></listformat></f>";
}

// Extension and cost of every call, with a header and the total.
const std::string ExtensionFormat = CsvFormat(
    "ext", "columnseparator=\";\" dateseparator=\".\" decimalsign=\",\" level=\"0\"",
    "<header><EXTENSION fixtext=\"Mellék|Extension\"/><COST fixtext=\"Költség|Cost\"/></header>"
    "<item><EXTENSION/><COST/></item><total><totalname fixtext=\"Összesen|Total\"/><COST/></total>");
const std::string ExtensionBytes = "Extension;Cost\r\n201;12,50\r\n201;2,25\r\n202;30,00\r\n301;100,75\r\nTotal;145,50\r\n";

// Cost centre and duration, tab-separated, nothing else.
const std::string CentreFormat = CsvFormat("cc", "columnseparator=\"#9\" decimalsign=\".\" level=\"0\"",
                                           "<item><COSTCENTER/><DURATION/></item>");
// "#9" puts a tab between the columns. Durations appear as h:mm:ss, and with no header or total
// band only the item lines are written.
const std::string CentreBytes = "P\xE9nz\xFCgy\t0:01:05\r\nP\xE9nz\xFCgy\t0:00:10\r\nP\xE9nz\xFCgy\t0:02:05\r\n"
                                "\xC9rt\xE9kes\xEDt\xE9s\t1:00:00\r\n";

// Exit status and error text of one program run; -1 until a run fills it.
struct TRun {
    int ExitCode = -1;
    std::string Errors;
};

class BatchJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates a Qt application only when none exists yet. Argc is a member because the
        // application keeps referring to it for its whole lifetime.
        if (!QCoreApplication::instance()) App = std::make_unique<QCoreApplication>(Argc, nullptr);
        // Every test starts from a freshly written list with both formats embedded.
        fixtures::TListOptions options;
        options.Levels = 0;
        options.Formats = ExtensionFormat + CentreFormat;
        fixtures::WriteList(ListPath, options);
    }

    // Writes the job and runs the program on it.
    TRun Run(const std::string &jobText)
    {
        testsupport::WriteFile(JobPath, jobText);
        const outputtest::TProgramRun run = outputtest::RunJob(JobPath, 60000);
        return {run.ExitCode, run.Errors};
    }

    // Root attributes are pasted in raw, for example outerposting="true".
    std::string Job(const std::string &content, const std::string &rootAttributes = "") const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><generatepdfcsvexcel filename=\"" + ListPath + "\" " +
               rootAttributes + ">" + content + "</generatepdfcsvexcel>";
    }
    std::string Step(const std::string &type, const std::string &format, const std::string &file) const
    {
        // Output files always land inside the temporary folder.
        return "<generate type=\"" + type + "\" format=\"" + format + "\" filename=\"" + Folder.File(file) + "\"/>";
    }
    // The log sits beside the built program and grows across runs, so callers only search it for a
    // substring. A missing log reads as empty, so the search fails.
    static std::string Log()
    {
        const std::string path = std::string(TARVILEX_BIN_DIR) + "/TarvilexViewer.LOG";
        return platform::FileExists(path) ? testsupport::ReadFile(path) : std::string();
    }

    int Argc = 0;
    std::unique_ptr<QCoreApplication> App;
    testsupport::TTempFolder Folder;
    // Folder is declared above, so it is already built when these paths are derived from it.
    const std::string ListPath = Folder.File("calls.TarvilexList");
    const std::string JobPath = Folder.File("job.XML");
};

}  // namespace

TEST_F(BatchJob, CsvStepsAroundOtherElementsWriteTheirFilesAndEnd)
{
    // The comment and the unknown "other" element do not stop the steps. The job file is deleted
    // after the run.
    const TRun run = Run(Job(Step("csv", "ext", "a.csv") + "<!-- a note --><other type=\"csv\"/>" +
                             Step("csv", "cc", "b.csv")));
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_FALSE(platform::FileExists(JobPath));
    EXPECT_EQ(testsupport::ReadFile(Folder.File("a.csv")), ExtensionBytes);
    EXPECT_EQ(testsupport::ReadFile(Folder.File("b.csv")), CentreBytes);
    EXPECT_NE(Log().find("written: " + Folder.File("b.csv")), std::string::npos);
}

// With outerposting="true", the ext format inside the job replaces the list's own ext. The output
// has only the extension column, with tab separators.
TEST_F(BatchJob, FormatsOfTheJobWinOverThoseOfTheList)
{
    const std::string outer = "<outerposting><formats>" +
                              CsvFormat("ext", "columnseparator=\"#9\" decimalsign=\".\" level=\"0\"",
                                        "<item><EXTENSION/></item>") +
                              "</formats></outerposting>";
    const TRun run = Run(Job(outer + Step("csv", "ext", "a.csv"), "outerposting=\"true\""));
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(testsupport::ReadFile(Folder.File("a.csv")), "201\r\n201\r\n202\r\n301\r\n");
}

TEST_F(BatchJob, FailuresEndWithTheReasonAndANonZeroStatus)
{
    // JobFileKept is true only when the job could not be read or was too large. Every other
    // failure removes the job file, as a success does.
    struct TCase {
        const char *Name;
        std::string Job;
        bool JobFileKept;
        const char *Reason;
    } cases[] = {
        {"missing list", "<generatepdfcsvexcel filename=\"" + Folder.File("none.TarvilexList") + "\">" +
                             Step("csv", "ext", "a.csv") + "</generatepdfcsvexcel>",
         false, "List file not opened"},
        {"unparsable job", "<generatepdfcsvexcel filename=", true, "Job file not read, kept"},
        {"unknown format", Job(Step("csv", "nosuch", "a.csv")), false, "format not found: nosuch"},
        {"unknown type", Job(Step("html", "ext", "a.csv")), false, "unknown step type"},
        {"no filename attribute", "<generatepdfcsvexcel>" + Step("csv", "ext", "a.csv") + "</generatepdfcsvexcel>",
         false, "names no list file, no step runs"},
        {"empty filename", "<generatepdfcsvexcel filename=\"\">" + Step("csv", "ext", "a.csv") + "</generatepdfcsvexcel>",
         false, "names no list file, no step runs"},
        {"a FIFO as the list", "<generatepdfcsvexcel filename=\"" + Folder.File("fifo") + "\">" +
                                   Step("csv", "ext", "a.csv") + "</generatepdfcsvexcel>",
         false, "not a regular file"},
        {"a job larger than 16 MB", Job(Step("csv", "ext", "a.csv") + std::string(16 * 1024 * 1024, ' ')), true,
         "more than a job may have"},
        {"a string of 1,000,000,000 bytes", "<generatepdfcsvexcel filename=\"" + Folder.File("huge.TarvilexList") + "\">" +
                                                Step("csv", "ext", "a.csv") + "</generatepdfcsvexcel>",
         false, "huge.TarvilexList: a record (1000000022 bytes) does not fit in the file"},
    };
    // Nobody writes to the FIFO: opening it for reading would wait for ever.
    ASSERT_EQ(::mkfifo(Folder.File("fifo").c_str(), 0600), 0);
    // A copy of the list whose declared length of 20 becomes 1,000,000,000, so a record no longer
    // fits the file.
    std::string huge = testsupport::ReadFile(ListPath);
    ASSERT_TRUE(fixtures::ReplaceInGeneration(huge, "length=\"20\"", "length=\"1000000000\""));
    testsupport::WriteFile(Folder.File("huge.TarvilexList"), huge);
    for (const TCase &c : cases) {
        const TRun run = Run(c.Job);
        EXPECT_NE(run.ExitCode, 0) << c.Name;
        EXPECT_EQ(platform::FileExists(JobPath), c.JobFileKept) << c.Name;
        EXPECT_NE(run.Errors.find(c.Reason), std::string::npos) << c.Name << ": " << run.Errors;
        EXPECT_NE(Log().find(c.Reason), std::string::npos) << c.Name;
        EXPECT_FALSE(platform::FileExists(Folder.File("a.csv"))) << c.Name;
        // Removes a kept job so the next case starts without one. The keep check has already run.
        std::remove(JobPath.c_str());
    }
}

TEST_F(BatchJob, AStepThatCannotRunDoesNotStopTheOthers)
{
    // A step without a format of its own keeps the one loaded before it.
    const TRun run = Run(Job(Step("csv", "ext", "a.csv") + Step("html", "ext", "b.html") +
                             Step("csv", "nosuch", "c.csv") + Step("csv", "cc", "missing/d.csv")));
    // One failing step makes the exit status 1. c.csv equals ExtensionBytes because the unknown
    // format leaves ext loaded, and d.csv fails because its folder does not exist.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(testsupport::ReadFile(Folder.File("a.csv")), ExtensionBytes);
    EXPECT_EQ(testsupport::ReadFile(Folder.File("c.csv")), ExtensionBytes);
    EXPECT_NE(run.Errors.find("unknown step type"), std::string::npos) << run.Errors;
    EXPECT_NE(run.Errors.find("missing/d.csv"), std::string::npos) << run.Errors;
}

TEST_F(BatchJob, StepsAmongManyOtherElementsAreWalkedOnce)
{
    std::string others;
    // 40,000 empty elements after each step.
    for (int i = 0; i < 40000; ++i) others += "<x/>";
    const TRun run = Run(Job(Step("csv", "ext", "a.csv") + others + Step("csv", "cc", "b.csv") + others));
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(testsupport::ReadFile(Folder.File("a.csv")), ExtensionBytes);
    EXPECT_EQ(testsupport::ReadFile(Folder.File("b.csv")), CentreBytes);
}

// The list is never an output: named directly, through a link or through
// another spelling of its path, the step fails and the list keeps its bytes,
// whether it is the first step or a later one.
TEST_F(BatchJob, AStepWritingOverTheListIsRefused)
{
    // The link and the sub folder give two more paths that lead to the same list file.
    const std::string before = testsupport::ReadFile(ListPath);
    std::filesystem::create_symlink(ListPath, Folder.File("link.TarvilexList"));
    std::filesystem::create_directory(Folder.File("sub"));
    const auto target = [](const std::string &path) {
        return "<generate type=\"csv\" format=\"ext\" filename=\"" + path + "\"/>";
    };
    const struct {
        const char *Name;
        std::string Steps;
    } cases[] = {
        {"first step", target(ListPath) + Step("csv", "ext", "a.csv")},
        {"second step", Step("csv", "ext", "a.csv") + target(ListPath)},
        {"through a link", Step("csv", "ext", "a.csv") + target(Folder.File("link.TarvilexList"))},
        {"another spelling", Step("csv", "ext", "a.csv") + target(Folder.File("sub/../calls.TarvilexList"))},
    };
    // a.csv is removed after each case, so each case must write it again.
    for (const auto &c : cases) {
        const TRun run = Run(Job(c.Steps));
        EXPECT_EQ(run.ExitCode, 1) << c.Name;
        EXPECT_NE(run.Errors.find("The output file is the open list itself"), std::string::npos) << c.Name << ": " << run.Errors;
        EXPECT_EQ(testsupport::ReadFile(ListPath), before) << c.Name;
        // The other step still runs.
        EXPECT_EQ(testsupport::ReadFile(Folder.File("a.csv")), ExtensionBytes) << c.Name;
        std::remove(Folder.File("a.csv").c_str());
    }
}

// A step that fails, while writing or before, leaves the file it would have
// replaced exactly as it was and no temporary file beside it.
TEST_F(BatchJob, AFailingStepKeepsTheOldFile)
{
    // COSTCENTER is replaced by STRDATE, whose values are no dates. The grouped list keeps the
    // default levels, so it has group records to corrupt.
    fixtures::TListOptions notDates;
    notDates.Levels = 0;
    notDates.Replacements = {{"COSTCENTER", "STRDATE"}};
    notDates.Formats = CsvFormat("d", "level=\"0\"", "<header><x fixtext=\"Day\"/></header><item><STRDATE/></item>");
    fixtures::TListOptions grouped;
    grouped.Formats = ExtensionFormat;
    const struct {
        const char *Name;
        fixtures::TListOptions Options;
        std::size_t Offset;      // from the end of the file: the last extension group's Last
        std::int32_t Value;
        const char *Format, *Reason;
    } cases[] = {
        {"a value that is no date", notDates, 0, 0, "d", "LanguageUnit: Invalid date '"},
        {"the last group runs past the records", grouped, 3 * 36 + 4 + 9 + 3 * 36, 5, "ext", "member range 4..5 outside 1..4"},
        {"the last group starts at INT_MIN", grouped, 3 * 36 + 4 + 9 + 3 * 36 + 4, INT_MIN, "ext",
         "member range -2147483648..4 outside 1..4"},
    };
    const std::string old = "old bytes\r\n";
    for (const auto &c : cases) {
        fixtures::WriteList(ListPath, c.Options);
        // Offset 0 leaves the list as written.
        if (c.Offset) {
            std::string bytes = testsupport::ReadFile(ListPath);
            // Overwrites one little-endian 32-bit value in place.
            platform::WriteLE32(reinterpret_cast<std::uint8_t *>(bytes.data() + bytes.size() - c.Offset), c.Value);
            testsupport::WriteFile(ListPath, bytes);
        }
        // A file already in place that the failing step must leave untouched.
        testsupport::WriteFile(Folder.File("out.csv"), old);
        const TRun run = Run(Job(Step("csv", c.Format, "out.csv")));
        EXPECT_EQ(run.ExitCode, 1) << c.Name;
        EXPECT_NE(run.Errors.find(c.Reason), std::string::npos) << c.Name << ": " << run.Errors;
        EXPECT_EQ(testsupport::ReadFile(Folder.File("out.csv")), old) << c.Name;
        // The rfind at position 0 tests whether a name starts with ".out.csv"; no entry of that
        // kind may remain.
        for (const auto &entry : std::filesystem::directory_iterator(Folder.Path()))
            EXPECT_EQ(entry.path().filename().string().rfind(".out.csv", 0), std::string::npos) << c.Name << ": " << entry.path();
    }
}

// A language index of INT_MAX still writes the second text of each fixtext pair, so the output
// equals ExtensionBytes.
TEST_F(BatchJob, AHugeLanguageIndexWritesTheLastLanguage)
{
    fixtures::TListOptions options;
    options.Levels = 0;
    options.Language = INT_MAX;
    options.Formats = ExtensionFormat;
    fixtures::WriteList(ListPath, options);
    const TRun run = Run(Job(Step("csv", "ext", "a.csv")));
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(testsupport::ReadFile(Folder.File("a.csv")), ExtensionBytes);
}

// A counter cell holding cells of its own, inside a group of the total band,
// asks the item record for its value; the bundled empty list has none: the
// cell stays empty.
TEST_F(BatchJob, ANestedCounterCellInTheTotalBandOfAnEmptyList)
{
    // Inside group G_1 of the total band, the first COST_T holds a cell of its own and the second
    // does not.
    const std::string outer = "<outerposting><formats>" +
                              CsvFormat("t", "columnseparator=\";\" decimalsign=\",\" level=\"0\"",
                                        "<total><totalname fixtext=\"Total\"/><G_1><COST_T><x/></COST_T><COST_T/></G_1></total>") +
                              "</formats></outerposting>";
    const std::string empty = std::string(TARVILEX_BIN_DIR) + "/samples/Empty.TarvilexList";
    const TRun run = Run("<generatepdfcsvexcel filename=\"" + empty + "\" outerposting=\"true\">" + outer +
                         Step("csv", "t", "t.csv") + "</generatepdfcsvexcel>");
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    // The nested cell writes nothing between the two separators, while the plain COST_T gives
    // 0,00.
    EXPECT_EQ(testsupport::ReadFile(Folder.File("t.csv")), "Total;;0,00\r\n");
}
