// PDF throughput of the batch road: a generated detailed list with two break
// levels, its default print format delivered in a job file, the program run
// as a child process (wall time and peak memory by wait4). Beside it, in the
// same run: LibreOffice headless converting the CSV of the same list to PDF
// (when soffice is installed), and a plain program that draws as many pages
// with the same rows and cells straight onto a QPdfWriter (the engine's own
// limit).
//
//   build/bin/bench-pdf [FOLDER] [RECORDS...]     (defaults: /tmp, 10000 100000)
//   build/bin/bench-pdf --raw PAGES ROWS CELLS landscape|portrait OUT.pdf
//   build/bin/bench-pdf --shots LIST PREVIEW.png SELECTION.png    (pictures for the README)
#include "app/PrintPreviewUnit.h"
#include "document/DataModulesUnit.h"
#include "document/JobPagesUnit.h"
#include "document/OutputJobUnit.h"
#include "editors/SelectFormatUnit.h"
#include "document/OpenListUnit.h"
#include "formats/FontMetricsMeasureUnit.h"
#include "formats/FormatGeometryUnit.h"
#include "formats/ListFormatModuleUnit.h"
#include "formats/PageLayoutUnit.h"
#include "bench/BenchSupport.h"
#include "platform/FileUnit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSpinBox>
#include <QPainter>
#include <QPdfWriter>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::RunChild;
using bench::Seconds;
using bench::TChild;
using bench::TClock;

// Asks pdfinfo for the page count and parses the number after "Pages:", with atoi skipping the
// padding. It returns -1 when pdfinfo is missing, fails or prints no such line. The unique_ptr
// closes the pipe with pclose on every return.
int PdfPages(const std::string &pdf)
{
    const std::string command = "pdfinfo '" + pdf + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe.get()))
        if (std::string_view(line).starts_with("Pages:")) return std::atoi(line + 6);
    return -1;
}

// Counts the visible leaf cells of a band. A visible cell with children counts its visible leaves
// instead of itself, and a hidden cell hides its whole subtree. A band with visible leaf A and
// visible group B holding two visible leaves and one hidden leaf gives 3.
int LeafCount(pugi::xml_node band)
{
    int count = 0;
    for (pugi::xml_node cell : band.children())
        if (std::string_view(cell.attribute("visible").value()) == "True") count += cell.first_child() ? LeafCount(cell) : 1;
    return count;
}

// Holds the two default formats as XML, plus the print format's rows per page, cells per row and
// orientation, which the raw writer copies.
struct TFormats {
    std::string Print, Csv;
    int Rows = 0, Cells = 0;
    bool Landscape = false;
};

// Both formats come from one set of data modules. The type switches and the level resets before
// each default is built, and the CSV text is taken before the print format replaces it.
TFormats DefaultFormats(const std::string &listPath)
{
    document::TDataModules modules;
    document::TOpenList list(modules);
    list.OpenListFile(listPath);
    TFormats formats;
    modules.ListFormat.SetFormatType("csv");
    modules.ListFormat.ResetLevel();
    modules.ListFormat.BuildDefaultFormat(0);
    formats.Csv = platform::ElementXml(modules.ListFormat.Root());
    modules.ListFormat.SetFormatType("normal");
    modules.ListFormat.ResetLevel();
    modules.ListFormat.BuildDefaultFormat(0);
    const pugi::xml_node root = modules.ListFormat.Root();
    formats.Print = platform::ElementXml(root);
    formats.Cells = LeafCount(root.child("page").child("item"));
    // Rows is the available height divided by the item band's height, floored by integer division;
    // max guards against a zero band height. 2600 over 40 gives 65.
    formats.Rows = formats::AvailableHeight(root, 2) / std::max(1, formats::BandHeight(root, "item"));
    formats.Landscape = std::string_view(root.attribute("orientation").value()) == "landscape";
    return formats;
}

// Writes a job that opens the list, embeds the format inline under the name bench and generates
// one output of the given type into target. The PDF and CSV runs reuse one job path.
void WriteJob(const std::string &jobPath, const std::string &listPath, const std::string &format,
              const std::string &type, const std::string &target)
{
    std::ofstream job(jobPath, std::ios::binary);
    job << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        << "<generatepdfcsvexcel outerposting=\"true\" filename=\"" << listPath << "\">"
        << "<outerposting><formats><f formatfilename=\"bench\">" << format << "</f></formats></outerposting>"
        << "<generate type=\"" << type << "\" format=\"bench\" filename=\"" << target << "\"/>"
        << "</generatepdfcsvexcel>";
}

// The engine's own limit: pages of rows × cells of short texts in the page
// font, each cell's text in its rectangle, nothing read or formatted.
int RawPdf(int argc, char *argv[])
{
    // Draws offscreen when no display is set, so the raw run also works headless.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Arguments are read by position: 2 pages, 3 rows, 4 cells, 5 orientation, 6 output file,
    // matching the seven-argument check in main.
    const int pages = std::atoi(argv[2]), rows = std::atoi(argv[3]), cells = std::atoi(argv[4]);
    QPdfWriter writer(argv[6]);
    // An A4 page without margins, so the drawing area is the whole sheet.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                     std::string_view(argv[5]) == "landscape" ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF()));
    QPainter canvas(&writer);
    // Drawn in page units (0.1 mm) as the pages of the program are.
    const bool landscape = std::string_view(argv[5]) == "landscape";
    const double sheetWidth = landscape ? 2970 : 2100, sheetHeight = landscape ? 2100 : 2970;
    // Scales device pixels so that 2970 by 2100 tenths of a millimetre, or the reverse in
    // portrait, fill the page.
    canvas.scale(writer.width() / sheetWidth, writer.height() / sheetHeight);
    canvas.setFont(formats::PageFont({"Arial", 8, 0}));
    // Rows share 90 % of the height and cells 95 % of the width: 65 rows on a 2970-unit portrait
    // sheet are about 41.1 units high.
    const double rowHeight = sheetHeight * 0.9 / rows, cellWidth = sheetWidth * 0.95 / cells;
    // The counter runs on across pages, and the text is taken modulo 100000, so it never has more
    // than five digits.
    int number = 0;
    for (int page = 0; page < pages; ++page) {
        // QPdfWriter starts with one page, so a new page is opened before each page but the first.
        if (page > 0) writer.newPage();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cells; ++c)
                canvas.drawText(QRectF(50 + c * cellWidth, 100 + r * rowHeight, cellWidth, rowHeight),
                                Qt::AlignLeft | Qt::AlignVCenter, QString::number(++number % 100000));
    }
    // end finishes the file; a false result makes the exit status 1.
    return canvas.end() ? 0 : 1;
}

// Pictures for the README: the print preview of a list's default print
// format, and the format selection with that format chosen. The format file
// is put into the list type's format folder, which the sample lists name
// relative to the working folder.
int Screenshots(const std::string &listPath, const std::string &preview, const std::string &selection, int argc,
                char *argv[])
{
    QApplication application(argc, argv);
    // The paths become absolute before the working folder changes, so they still name the caller's
    // files afterwards.
    const std::string list = std::filesystem::absolute(listPath).string();
    const std::string previewFile = std::filesystem::absolute(preview).string();
    const std::string selectionFile = std::filesystem::absolute(selection).string();
    const std::string work = std::filesystem::temp_directory_path() / "tarvilex-shots";
    std::filesystem::create_directories(work);
    // The working folder moves into a temporary one, so the relative folder a sample list names
    // for its formats now lies under it.
    std::filesystem::current_path(work);
    std::string folder;
    {
        document::TDataModules modules;
        document::TOpenList open(modules);
        open.OpenListFile(list);
        const pugi::xml_node root = modules.ListGeneration.ListGeneration.Document().child("listgeneration");
        // The format folder is userdir, then Formats.Dir, then the list file name cut to 38
        // characters, turned into a native path.
        folder = platform::NativePath(platform::AttributeText(root, "userdir") + "\\Formats.Dir\\" +
                                      QString::fromStdString(platform::AttributeText(root.child("listtype"), "listfilename")).left(38).toStdString());
        std::filesystem::create_directories(folder);
        modules.ListFormat.SetFormatType("normal");
        modules.ListFormat.ResetLevel();
        modules.ListFormat.BuildDefaultFormat(0);
        // This name is what the format selection will list for the saved file.
        formats::SetAttribute(modules.ListFormat.Root(), "name", "Nyomtatás tételesen");
        modules.ListFormat.Format.SaveToFile(folder + "/default-print.XML");
    }
    // A fresh set of modules opens the list again for the forms, now that the format file exists.
    document::TDataModules modules;
    document::TOpenList open(modules);
    open.OpenListFile(list);
    // Twenty rounds of event processing let layout and painting finish before a grab.
    const auto settle = [] {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    };

    editors::TSelectFormatForm select(modules, open);
    select.QuietMessages = true;
    select.SetListFolder(std::filesystem::path(list).parent_path().string());
    select.SetActualSummLevel(0);
    select.SetFormatKind(0);
    // A normal window state lets the size set next become the size that is grabbed.
    select.setWindowState(Qt::WindowNoState);
    select.resize(1200, 800);
    select.show();
    select.SpinEdit1->setValue(60);
    settle();
    bool ok = select.grab().save(QString::fromStdString(selectionFile));

    // What OK would make the current format.
    modules.ListFormat.Format.LoadFromFile(folder + "/default-print.XML");
    document::TOutputJob job(open, modules.ListFormat.Format);
    document::TJobPages pages(job);
    // The preview renders pages on demand through a lambda that holds pages by reference. pages is
    // declared first, so it outlives the form.
    app::TPrintPreviewForm shown(pages.PageCount(), 1, formats::SheetSize(job.FormatRoot()),
                                 [&](int page) { return pages.RenderPage(page); });
    shown.setWindowState(Qt::WindowNoState);
    shown.resize(1000, 900);
    shown.show();
    settle();
    shown.ToolButton3Click();
    shown.GoToPage(2);
    settle();
    // The save is written before && ok, so the preview picture is saved even when the selection
    // picture failed.
    ok = shown.grab().save(QString::fromStdString(previewFile)) && ok;
    // The temporary working folder is removed along with everything written into it.
    std::filesystem::remove_all(work);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    // Exactly seven arguments select the raw writer, which is the shape the child run below uses.
    if (argc == 7 && std::string_view(argv[1]) == "--raw") return RawPdf(argc, argv);
    // bench-pdf --shots LIST PREVIEW.png SELECTION.png
    if (argc == 5 && std::string_view(argv[1]) == "--shots") return Screenshots(argv[2], argv[3], argv[4], argc, argv);
    try {
        // The folder is the first argument and sizes can only follow it, so bench-pdf /data 5000
        // runs one size of 5000 records.
        const std::string folder = platform::IncludeTrailingSlash(argc > 1 ? argv[1] : "/tmp");
        std::vector<long> sizes;
        for (int i = 2; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
        if (sizes.empty()) sizes = {10000, 100000};
        const std::string bin = platform::ProgramFolder();
        // LibreOffice is looked for only at this fixed path; without it that road is skipped.
        const std::string soffice = "/usr/bin/soffice";
        std::printf("%9s | %-11s | %7s | %6s | %9s | %7s | %9s\n", "records", "road", "pages", "time s", "records/s",
                    "pages/s", "peak MB");
        for (const long records : sizes) {
            const std::string stem = folder + "bench-pdf-" + std::to_string(records);
            const std::string listPath = stem + ".TarvilexList", jobPath = stem + "-job.XML";
            const std::string pdfPath = stem + ".pdf", csvPath = stem + ".csv", rawPath = stem + "-raw.pdf";
            // Quiet children keep the table on standard output readable.
            if (!RunChild({bin + "tarvilex-listwriter", "--detailed", std::to_string(records), listPath, "--levels", "2"},
                          true).Ok())
                throw std::runtime_error("tarvilex-listwriter failed");
            const TFormats formats = DefaultFormats(listPath);
            // Prints one table row per road: records and pages per wall second, and peak memory
            // from kilobytes to megabytes. For example, 100000 records in 8 s give 12500
            // records/s.
            const auto report = [&](const char *road, int pages, const TChild &run) {
                std::printf("%9ld | %-11s | %7d | %6.2f | %9.0f | %7.1f | %9.1f\n", records, road, pages, run.Seconds,
                            double(records) / run.Seconds, pages / run.Seconds, run.PeakKilobytes / 1024.0);
            };

            WriteJob(jobPath, listPath, formats.Print, "normal", pdfPath);
            // BENCH_WRAPPER runs the program under a tool, e.g. "/usr/bin/perf record -g -o /tmp/perf.data".
            std::vector<std::string> command;
            // Unlike the CSV bench, the wrapper is split on any whitespace.
            if (const char *wrapper = std::getenv("BENCH_WRAPPER")) {
                std::istringstream words(wrapper);
                for (std::string word; words >> word;) command.push_back(word);
            }
            command.push_back(bin + "TarvilexViewer");
            command.push_back(jobPath);
            const TChild job = RunChild(command, true);
            if (!job.Ok()) throw std::runtime_error("the PDF job failed");
            // Pages come from the written PDF, or are -1 when pdfinfo cannot tell.
            const int pages = PdfPages(pdfPath);
            report("job (PDF)", pages, job);

            // The raw writer runs as this same program via argv[0]. It draws as many pages as the
            // job wrote, with the print format's rows and cells.
            const TChild raw = RunChild({argv[0], "--raw", std::to_string(pages), std::to_string(formats.Rows),
                                         std::to_string(formats.Cells), formats.Landscape ? "landscape" : "portrait",
                                         rawPath});
            if (!raw.Ok()) throw std::runtime_error("the raw QPdfWriter run failed");
            report("raw writer", pages, raw);
            // A value above 1 means the job is slower than bare drawing by that factor.
            std::printf("%9s   job / raw writer time %.2f (%d rows x %d cells a page)\n", "", job.Seconds / raw.Seconds,
                        formats.Rows, formats.Cells);

            if (platform::FileExists(soffice)) {
                // The CSV job rewrites the same job file; its run is only checked, not timed.
                WriteJob(jobPath, listPath, formats.Csv, "csv", csvPath);
                if (!RunChild({bin + "TarvilexViewer", jobPath}, true).Ok()) throw std::runtime_error("the CSV job failed");
                // soffice names its PDF after the CSV, so the output lands at stem.pdf in folder,
                // which is the file counted next.
                const TChild office = RunChild({soffice, "--headless", "--infilter=CSV:59,34,33,1", "--convert-to", "pdf",
                                                "--outdir", folder, csvPath},
                                               true);
                if (!office.Ok()) throw std::runtime_error("soffice failed");
                report("LibreOffice", PdfPages(stem + ".pdf"), office);
                // Both runs handle the same records, so the time ratio equals the job's records
                // per second over LibreOffice's: 20 s against 5 s prints 4.00.
                std::printf("%9s   job records/s over LibreOffice's %.2f\n", "", office.Seconds / job.Seconds);
            }
            // With BENCH_KEEP set, every file of this size stays for inspection.
            if (!std::getenv("BENCH_KEEP"))
                for (const std::string &path : {listPath, jobPath, pdfPath, csvPath, rawPath}) std::remove(path.c_str());
        }
        return 0;
    } catch (const std::exception &e) {
        // Any failure ends the whole run with status 1, skipping the remaining sizes.
        std::fprintf(stderr, "bench-pdf: %s\n", e.what());
        return 1;
    }
}
