// Pages of a list through a print format: the print loop on a printer that
// writes PDF files, and the PDF writer, both read back with poppler's tools
// as a reader's viewer would read them.
#include "document/JobPagesUnit.h"
#include "output/PDFUnit.h"
#include "output/PrintUnit.h"
#include "tests/output/OutputTestSupport.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A small landscape sheet: eight flowing bands of 100 fit into the 820 left
// under the page header (120) and above the footer (60).
std::string PrintFormat(const std::string &orientation = "landscape")
{
    const std::string cell = " visible=\"True\" parentfont=\"True\" penwidth=\"0\" margin=\"2\" ";
    const auto band = [&](const std::string &name, int height, const std::string &cells) {
        return "<" + name + cell + "left=\"0\" top=\"0\" width=\"1300\" height=\"" + std::to_string(height) + "\">" +
               cells + "</" + name + ">";
    };
    const auto leaf = [&](const std::string &name, int left, const std::string &more = "") {
        return "<" + name + cell + "left=\"" + std::to_string(left) + "\" top=\"0\" width=\"600\" height=\"60\" " + more +
               "/>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listformat name=\"p\" formattype=\"normal\" level=\"0\" "
           "orientation=\"" + orientation + "\" width=\"1480\" height=\"1050\" decimalsign=\",\" title=\"Hívások|Calls\">"
           "<page visible=\"True\" left=\"50\" top=\"25\" width=\"1300\" height=\"1000\" fontname=\"Arial\" "
           "fontsize=\"10\" fontcolor=\"0\" fontstyles=\"\">" +
           band("pageheader", 120, leaf("title", 200, "fieldid=\"title\"")) +
           band("controlbreak_0", 100, leaf("COSTCENTER", 0)) + band("controlbreak_1", 100, leaf("EXTENSION", 0)) +
           band("header", 100, leaf("EXTENSION", 0, "fixtext=\"Mellék|Extension\"") + leaf("COST", 600, "fixtext=\"Költség|Cost\"")) +
           band("item", 100, leaf("EXTENSION", 0) + leaf("COST", 600)) +
           band("subtotal_1", 100, leaf("subtotalname", 0, "fixtext=\"Mellék összesen\"") + leaf("COST", 600)) +
           band("subtotal_0", 100, leaf("subtotalname", 0, "fixtext=\"Osztály összesen\"") + leaf("COST", 600)) +
           band("total", 100, leaf("totalname", 0, "fixtext=\"Végösszeg\"") + leaf("COST", 600)) +
           "<pagefooter" + cell + "left=\"0\" top=\"940\" width=\"1300\" height=\"60\">" +
           leaf("pageinfo", 0, "fieldid=\"pageinfo\" fixtext=\"Tételek: # Oldal: %/@\"") + "</pagefooter>" +
           "</page></listformat>";
}

// The text of each page of a PDF file.
std::vector<std::string> PdfPages(const std::string &file)
{
    const QString text = QString::fromStdString(
        outputtest::RunProgram("pdftotext", {"-layout", QString::fromStdString(file), "-"}, 30000).Output);
    std::vector<std::string> pages;
    for (const QString &page : text.split('\f')) pages.push_back(page.toStdString());
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
    return pages;
}

std::string PdfInfo(const std::string &file)
{
    return outputtest::RunProgram("pdfinfo", {QString::fromStdString(file)}, 30000).Output;
}

// "Oldal: n/m" of each page, as its footer prints it.
std::vector<std::string> PageNumbers(const std::vector<std::string> &pages)
{
    std::vector<std::string> numbers;
    for (const std::string &page : pages) {
        const std::size_t at = page.find("Oldal: ");
        numbers.push_back(at == std::string::npos ? "?" : page.substr(at + 7, page.find_first_of(" \n", at + 7) - at - 7));
    }
    return numbers;
}

// Fourteen calls: eight of extension 201 and four of 202 in one cost
// centre, two of 301 in the other; the costs are 1 … 14.
std::vector<fixtures::TCall> ManyCalls()
{
    std::vector<fixtures::TCall> calls;
    for (int i = 1; i <= 14; ++i) {
        const char *centre = i <= 12 ? "Pénzügy" : "Értékesítés";
        const char *extension = i <= 8 ? "201" : i <= 12 ? "202" : "301";
        calls.push_back({{centre, extension, "60", std::to_string(i)}, {0, 60, 60, 1, double(i), double(i), 0}});
    }
    return calls;
}

class PageOutput : public outputtest::TOutputFixture {
protected:
    void SetUp() override
    {
        outputtest::EnsureGuiApplication();
        TOutputFixture::SetUp();
    }
};

}  // namespace

TEST_F(PageOutput, TheListIsPagedAsTheFormatSays)
{
    Open({}, ManyCalls());
    const auto job = Job(PrintFormat());
    document::TJobPages pages(*job);
    // Eight bands to a page, the two group headers and the column header
    // repeated on each: calls 1-5 | 6-8 and 201's subtotal | 9-11 | 12 with
    // both subtotals (the last row of 202 goes with them) | 13-14, the
    // subtotals and the total.
    ASSERT_EQ(pages.PageCount(), 5);
    EXPECT_EQ(pages.Pagination().Page(3).back().First, 9);
    EXPECT_EQ(pages.PageContext(2).PageNumber, 2);
    EXPECT_EQ(pages.PageContext(2).PageCount, "5");
    EXPECT_EQ(pages.PageContext(2).RecordCount, "14");
}

TEST_F(PageOutput, CopiesArePrintJobsOfTheirOwnInTheChosenOrder)
{
    Open({}, ManyCalls());
    const auto job = Job(PrintFormat());
    document::TJobPages pages(*job);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const auto fileOfCopy = [&](int copy) { return Folder.File("copy" + std::to_string(copy) + ".pdf"); };
    const auto nameJob = [&](int copy) { printer.setOutputFileName(QString::fromStdString(fileOfCopy(copy))); };
    std::vector<std::string> seen;
    const std::atomic<bool> never{false};
    EXPECT_TRUE(output::PrintPages(
        printer, pages, {3, 5, 2, false},
        [&](int page, int copy) { seen.push_back(std::to_string(copy) + ":" + std::to_string(page)); }, never, nameJob));
    EXPECT_EQ(seen, (std::vector<std::string>{"1:5", "1:4", "1:3", "2:5", "2:4", "2:3"}));
    for (int copy : {1, 2})
        EXPECT_EQ(PageNumbers(PdfPages(fileOfCopy(copy))), (std::vector<std::string>{"5/5", "4/5", "3/5"})) << copy;

    // Stopped before page 4 of the second copy: the first copy is whole, the
    // second job leaves nothing.
    for (int copy : {1, 2}) std::remove(fileOfCopy(copy).c_str());
    std::atomic<bool> stop{false};
    EXPECT_FALSE(output::PrintPages(
        printer, pages, {3, 5, 2, false}, [&](int page, int copy) { stop = copy == 2 && page == 4; }, stop, nameJob));
    EXPECT_EQ(PageNumbers(PdfPages(fileOfCopy(1))), (std::vector<std::string>{"5/5", "4/5", "3/5"}));
    EXPECT_FALSE(platform::FileExists(fileOfCopy(2)));
}

TEST_F(PageOutput, PdfHoldsTheRangeAsTextWithItsDocumentInformation)
{
    Open({}, ManyCalls());
    const auto job = Job(PrintFormat());
    const std::string file = Folder.File("calls.pdf");
    std::vector<std::int64_t> done;
    const std::atomic<bool> never{false};
    ASSERT_TRUE(output::WritePdfFile(file, *job, 3, 5, [&](std::int64_t d, std::int64_t) { done.push_back(d); }, never));
    EXPECT_EQ(done, (std::vector<std::int64_t>{0, 1, 2, 3}));
    const std::vector<std::string> pages = PdfPages(file);
    EXPECT_EQ(PageNumbers(pages), (std::vector<std::string>{"3/5", "4/5", "5/5"}));
    for (const std::string &page : pages) {
        EXPECT_NE(page.find("Calls"), std::string::npos) << page;          // the title in the list's language
        EXPECT_NE(page.find("Tételek: 14"), std::string::npos) << page;
    }
    const std::string info = PdfInfo(file);
    EXPECT_NE(info.find("Title:           Tarvilex\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Subject:         Calls\n"), std::string::npos) << info;   // the list title, in its language
    EXPECT_NE(info.find("Creator:         " + formats::ProductName()), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       420 x 297 pts"), std::string::npos) << info;   // 148 × 105 mm in whole points

    // Every font embedded, and only the glyphs used: the whole file is
    // smaller than the one font file it draws with.
    QProcess fonts;
    fonts.start("pdffonts", {QString::fromStdString(file)});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << "no font in the PDF";
    for (const QString &line : lines.mid(2))
        EXPECT_TRUE(line.contains(QRegularExpression("Identity-H\\s+yes"))) << line.toStdString();
    EXPECT_LT(std::filesystem::file_size(file), std::filesystem::file_size("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));

    // Portrait pages of the same sheet; the whole list ends with its total.
    const auto portrait = Job(PrintFormat("portrait"));
    ASSERT_TRUE(output::WritePdfFile(file, *portrait, 1, INT_MAX, {}, never));
    EXPECT_NE(PdfInfo(file).find("Page size:       297 x 420 pts"), std::string::npos) << PdfInfo(file);
    const std::vector<std::string> all = PdfPages(file);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_NE(all.back().find("Végösszeg"), std::string::npos) << all.back();
    EXPECT_NE(all.back().find("105,00"), std::string::npos) << all.back();   // 1 + … + 14
    EXPECT_NE(all[2].find("9,00"), std::string::npos) << all[2];
    EXPECT_NE(all[2].find("11,00"), std::string::npos) << all[2];
}

TEST_F(PageOutput, PdfOnTheRunnerLeavesNoFileWhenStoppedOrEmpty)
{
    Open({}, ManyCalls());
    output::TOutputRunner runner;
    const std::string target = Folder.File("calls.pdf");
    testsupport::WriteFile(target, "old");
    runner.Start(Job(PrintFormat()), std::make_unique<output::TPDFWriter>(), target);
    runner.Stop();
    runner.Wait();
    EXPECT_EQ(runner.LastResult().Outcome, output::TOutputOutcome::Stopped);
    EXPECT_EQ(testsupport::ReadFile(target), "old");

    // A list without records: nothing to write, no file, and no file left
    // beside the target either.
    fixtures::TListOptions empty;
    empty.Levels = 0;
    fixtures::WriteList(Folder.File("empty.TarvilexList"), empty, {});
    ASSERT_TRUE(List->OpenListFile(Folder.File("empty.TarvilexList")));
    std::remove(target.c_str());
    runner.Start(Job(PrintFormat()), std::make_unique<output::TPDFWriter>(), target);
    runner.Wait();
    EXPECT_EQ(runner.LastResult().Outcome, output::TOutputOutcome::Written);
    EXPECT_TRUE(runner.LastResult().NoOutput);
    EXPECT_FALSE(platform::FileExists(target));
    for (const auto &entry : std::filesystem::directory_iterator(Folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".calls.pdf"), std::string::npos) << entry.path();
}

// The PDF places cell texts from the font's own glyph advances: a text too
// wide for its cell is cut with an ellipsis, and a text with a letter the
// font lacks is still written whole, through the general text drawing.
TEST_F(PageOutput, PdfCellTextsAreCutToTheirCellOrWrittenWhole)
{
    Open({}, {{{"Pénzügy", "2019876", "60", "1"}, {0, 60, 60, 1, 1, 1, 0}},
              {{"Pénzügy", "2", "60", "2"}, {0, 60, 60, 1, 2, 2, 0}}});
    pugi::xml_document format;
    ASSERT_TRUE(format.load_string(PrintFormat().c_str()));
    format.child("listformat").child("page").child("header").child("EXTENSION").attribute("fixtext") = "Mellék ★|Extension ★";
    format.child("listformat").child("page").child("item").child("EXTENSION").attribute("width") = "120";
    std::ostringstream xml;
    format.save(xml);
    const std::string file = Folder.File("cut.pdf");
    const std::atomic<bool> never{false};
    ASSERT_TRUE(output::WritePdfFile(file, *Job(xml.str()), 1, INT_MAX, {}, never));
    const std::vector<std::string> pages = PdfPages(file);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("Extension ★"), std::string::npos) << pages[0];
    // The group header's wide cell shows the whole number, the 12 mm item
    // cell its first digits and an ellipsis.
    std::smatch row;
    ASSERT_TRUE(std::regex_search(pages[0], row, std::regex("\\n\\s*(\\d+)…\\s+1,00"))) << pages[0];
    EXPECT_LT(row[1].length(), 7) << pages[0];
    EXPECT_EQ(std::string("2019876").rfind(row[1].str(), 0), 0u) << pages[0];
    EXPECT_NE(pages[0].find("2019876"), std::string::npos) << pages[0];
    EXPECT_TRUE(std::regex_search(pages[1], std::regex("\\n\\s*2\\s+2,00"))) << pages[1];   // a short one stays whole
}
