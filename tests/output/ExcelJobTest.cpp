// The built program on jobs with an "excel" and a "csv" step on the same
// format: every sample list at every level, without a display. The workbook
// holds the CSV's texts cell for cell, typed where a spreadsheet types them.
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "platform/CodePageUnit.h"
#include "platform/FileUnit.h"
#include "platform/XmlDocumentUnit.h"
#include "tests/output/OutputTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookReadBack.h"
#include "tools/SampleListUnit.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace {

// Splits at every occurrence of the separator, so there is always one more part than separators.
// For example, "a\tb\t" gives {"a", "b", ""}.
std::vector<std::string> Split(const std::string &text, const std::string &separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string CellName(std::size_t row, std::size_t column)
{
    std::string letters;
    // Produces base-26 letters without a zero. Column 27 gives 26 % 26 → 'A', then c = 26 / 26 = 1
    // gives 'A', so "AA". Column 0 would give no letters, so callers pass c + 1.
    for (std::size_t c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

// Seconds of h:mm:ss, or -1.
double TimeSeconds(const std::string &text)
{
    int h = 0, m = 0, s = 0;
    char tail = 0;
    // Only an exact three-number match counts. Trailing characters fill tail, making the count 4,
    // and a negative hour also gives -1. For example, "1:05:30" gives 3930.
    return std::sscanf(text.c_str(), "%d:%2d:%2d%c", &h, &m, &s, &tail) == 3 && h >= 0 ? h * 3600.0 + m * 60 + s : -1;
}

std::vector<std::string> DigitGroups(const std::string &text)
{
    std::vector<std::string> groups;
    std::string group;
    // The appended space flushes the final digit run. Sorting makes day, month and year comparable
    // in any order: "2013.03.31" gives {"03", "2013", "31"}.
    for (char c : text + " ") {
        if (c >= '0' && c <= '9') group += c;
        else if (!group.empty()) groups.push_back(std::exchange(group, {}));
    }
    std::sort(groups.begin(), groups.end());
    return groups;
}

// Whether a CSV field and a cell read back say the same.
bool SameText(const std::string &field, const std::string &fact)
{
    // fact is "kind:value" as read back from the sheet. A fact with no colon has an empty value.
    const auto colon = fact.find(':');
    const std::string kind = fact.substr(0, colon), value = colon == std::string::npos ? "" : fact.substr(colon + 1);
    if (fact == "<absent>" || kind == "none") return field.empty();
    if (kind == "str") return value == field;
    if (kind == "timedelta") return TimeSeconds(field) == std::stod(value);
    if (kind == "time") return TimeSeconds(field) == TimeSeconds(value);
    if (kind == "datetime") {   // the date's day, month and year, in any order
        std::vector<std::string> date = DigitGroups(value.substr(0, 10)), shown = DigitGroups(field);
        return date == shown;
    }
    if (kind == "num") {
        const double number = std::stod(value);
        // A numeric cell under a time field holds a fraction of a day, so it is scaled to seconds
        // and matched within half a second.
        if (TimeSeconds(field) >= 0) return std::fabs(number * 86400 - TimeSeconds(field)) < 0.5;
        std::string decimal = field;
        std::replace(decimal.begin(), decimal.end(), ',', '.');
        char *end = nullptr;
        const double shown = std::strtod(decimal.c_str(), &end);
        // strtod must use up the whole field, so "12,5x" fails. The field must also be non-empty,
        // and the 0.006 tolerance allows the two-decimal rounding of the CSV.
        return end && *end == '\0' && !decimal.empty() && std::fabs(shown - number) < 0.006;
    }
    return false;
}

class ExcelJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only one QCoreApplication may exist, so one is created only when none is running.
        if (!QCoreApplication::instance()) App = std::make_unique<QCoreApplication>(Argc, nullptr);
        platform::SetProgramFolderForTesting(TARVILEX_BIN_DIR);
    }

    int Run(const std::string &jobText)
    {
        testsupport::WriteFile(JobPath, jobText);
        // The built program is run on the job file. Its error text is kept for the assertion
        // messages.
        const outputtest::TProgramRun run = outputtest::RunJob(JobPath);
        Errors = run.Errors;
        return run.ExitCode;
    }

    int Argc = 0;
    std::unique_ptr<QCoreApplication> App;
    testsupport::TTempFolder Folder;
    // Initialized from Folder, which is declared earlier and so is constructed first.
    const std::string JobPath = Folder.File("job.XML");
    std::string Errors;
};

}  // namespace

TEST_F(ExcelJob, EverySampleAtEveryLevelHoldsTheTextsOfTheCsvStep)
{
    for (const char *kind : {"Detailed", "Summary", "Statistics", "Empty"}) {
        const std::string list = std::string(TARVILEX_BIN_DIR) + "/samples/" + kind + ".TarvilexList";
        document::TDataModules modules;
        document::TOpenList open(modules);
        ASSERT_TRUE(open.OpenListFile(list)) << list;
        for (int level = 0; level <= open.LevelCount(); ++level) {
            const std::string what = std::string(kind) + " level " + std::to_string(level);
            modules.ListFormat.SetFormatType("excel");
            modules.ListFormat.ResetLevel();
            modules.ListFormat.BuildDefaultFormat(level);
            // The CSV step reads a separator the sheet does not use.
            modules.ListFormat.Root().append_attribute("columnseparator") = "#9";
            const std::string format = platform::ElementXml(modules.ListFormat.Root());
            const std::string csvPath = Folder.File("a.csv"), bookPath = Folder.File("b.XLSX");
            // A single job runs an excel step and then a csv step on the same inline format "x",
            // so both come from identical settings.
            const int exit = Run("<?xml version=\"1.0\" encoding=\"UTF-8\"?><generatepdfcsvexcel filename=\"" + list +
                                 "\" outerposting=\"true\"><outerposting><formats><f formatfilename=\"x\">" + format +
                                 "</f></formats></outerposting>"
                                 "<generate type=\"excel\" format=\"x\" filename=\"" + Folder.File("b.xls") + "\"/>"
                                 "<generate type=\"csv\" format=\"x\" filename=\"" + csvPath + "\"/></generatepdfcsvexcel>");
            ASSERT_EQ(exit, 0) << what << ": " << Errors;
            ASSERT_TRUE(platform::FileExists(bookPath)) << what << ": the workbook is saved as .XLSX";
            EXPECT_FALSE(platform::FileExists(Folder.File("b.xls"))) << what;

            // The CSV is decoded from the system code page so it can be compared with the sheet's
            // read-back texts.
            const std::string csv = platform::SystemCodePage().Decode(testsupport::ReadFile(csvPath));
            std::vector<std::string> lines = Split(csv, "\r\n");
            // The file ends with "\r\n", so Split leaves one empty last part, which is dropped.
            ASSERT_EQ(lines.back(), "") << what;
            lines.pop_back();
            const testsupport::TReadBack back = testsupport::ReadBack(Folder, bookPath);
            // Each CSV line is one sheet row.
            EXPECT_EQ(back["sheet maxrow"], std::to_string(lines.size())) << what;
            int formulas = 0;
            for (std::size_t r = 0; r < lines.size(); ++r) {
                const std::vector<std::string> fields = Split(lines[r], "\t");
                for (std::size_t c = 0; c < fields.size(); ++c) {
                    const std::string cell = CellName(r + 1, c + 1);
                    std::string fact = back[cell + " value"];
                    // A cell holding a live SUM is compared through its cached result and counted
                    // toward the check at the end.
                    if (fact.rfind("str:=SUM(", 0) == 0) {
                        fact = back[cell + " cached"];   // a live sum: its value
                        ++formulas;
                    }
                    EXPECT_TRUE(SameText(fields[c], fact)) << what << " " << cell << ": CSV '" << fields[c] << "', sheet " << fact;
                }
                // Nothing right of the line's last field.
                EXPECT_EQ(back[CellName(r + 1, fields.size() + 1) + " value"], "<absent>") << what << " row " << r + 1;
            }
            // Default Excel formats sum their subtotals and totals live.
            if (std::string(kind) != "Empty") {
                EXPECT_GT(formulas, 0) << what;
            }
        }
    }
}
