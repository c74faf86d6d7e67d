// Excel throughput of the batch road: a generated detailed list with two
// break levels, its default Excel format delivered in a job file, the program
// run as a child process; then libxlsxwriter alone (bench-excel-raw) writing
// as many rows and cells, with the same share of texts, in the same run.
// Reports cells per second, peak memory and cpu time of both, for each size.
//
//   build/bin/bench-excel [RECORDS...] [--folder FOLDER]   (defaults: 100000 1000000, /tmp)
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "formats/ListFormatModuleUnit.h"
#include "bench/BenchSupport.h"
#include "platform/FileUnit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench::RunChild;
using bench::Seconds;
using bench::TChild;
using bench::TClock;

// Counts `<c ` elements and inline strings of the sheet, streamed through unzip.
struct TSheetCount {
    long Rows = 0, Cells = 0, Texts = 0;
};

TSheetCount CountCells(const std::string &workbook)
{
    TSheetCount count;
    FILE *pipe = ::popen(("unzip -p '" + workbook + "' xl/worksheets/sheet1.xml").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run unzip");
    // A marker may be cut between two reads: the last bytes are kept, and a
    // match is counted once it reaches beyond them.
    constexpr std::size_t keep = 15;
    std::string tail;
    std::vector<char> buffer(1 << 20);
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        const std::string text = tail + std::string(buffer.data(), n);
        const auto CountMarker = [&](const std::string &marker, long &counter) {
            for (std::size_t at = 0; (at = text.find(marker, at)) != std::string::npos; ++at)
                if (at + marker.size() > tail.size()) ++counter;
        };
        CountMarker("<c r=", count.Cells);
        CountMarker("t=\"inlineStr\"", count.Texts);
        CountMarker("<row ", count.Rows);
        tail = text.substr(text.size() - std::min(keep, text.size()));
    }
    if (::pclose(pipe) != 0) throw std::runtime_error("unzip failed on " + workbook);
    return count;
}

std::string DefaultExcelFormat(const std::string &listPath)
{
    document::TDataModules modules;
    document::TOpenList list(modules);
    list.OpenListFile(listPath);
    modules.ListFormat.SetFormatType("excel");
    modules.ListFormat.ResetLevel();
    modules.ListFormat.BuildDefaultFormat(0);
    return platform::ElementXml(modules.ListFormat.Root());
}

void Measure(long records, const std::string &folder, const std::string &bin)
{
    const std::string listPath = folder + "bench-excel.TarvilexList";
    const std::string jobPath = folder + "bench-excel-job.XML";
    const std::string bookPath = folder + "bench-excel.XLSX";
    const std::string rawPath = folder + "bench-excel-raw.xlsx";
    std::printf("generating %ld detailed records with two break levels ...\n", records);
    if (RunChild({bin + "tarvilex-listwriter", "--detailed", std::to_string(records), listPath, "--levels", "2"}).Status != 0)
        throw std::runtime_error("tarvilex-listwriter failed");
    {
        std::ofstream job(jobPath, std::ios::binary);
        job << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            << "<generatepdfcsvexcel outerposting=\"true\" filename=\"" << listPath << "\">"
            << "<outerposting><formats><f formatfilename=\"bench\">" << DefaultExcelFormat(listPath)
            << "</f></formats></outerposting>"
            << "<generate type=\"excel\" format=\"bench\" filename=\"" << bookPath << "\"/>"
            << "</generatepdfcsvexcel>";
    }
    // The program deletes its job file; with BENCH_KEEP a copy stays for profiling the job alone.
    if (std::getenv("BENCH_KEEP")) std::filesystem::copy_file(jobPath, jobPath + ".keep", std::filesystem::copy_options::overwrite_existing);
    const TChild run = RunChild({bin + "TarvilexViewer", jobPath});
    if (!WIFEXITED(run.Status) || WEXITSTATUS(run.Status) != 0) throw std::runtime_error("the job failed");
    const TSheetCount sheet = CountCells(bookPath);
    const long columns = (sheet.Cells + sheet.Rows - 1) / sheet.Rows;
    const long texts = (sheet.Texts * columns + sheet.Cells / 2) / sheet.Cells;
    const TChild raw = RunChild({bin + "bench-excel-raw", rawPath, std::to_string(sheet.Rows), std::to_string(columns),
                                 std::to_string(texts)});
    if (!WIFEXITED(raw.Status) || WEXITSTATUS(raw.Status) != 0) throw std::runtime_error("bench-excel-raw failed");
    const double ours = double(sheet.Cells) / run.Seconds, reference = double(sheet.Rows * columns) / raw.Seconds;
    std::printf("records %ld: %ld rows, %ld cells (%ld texts)\n", records, sheet.Rows, sheet.Cells, sheet.Texts);
    std::printf("  job          %7.2f s  %9.0f cells/s  peak %6.1f MB  cpu %7.2f s\n", run.Seconds, ours,
                run.PeakKilobytes / 1024.0, run.CpuSeconds);
    std::printf("  raw library  %7.2f s  %9.0f cells/s  peak %6.1f MB  cpu %7.2f s  (%ld x %ld, %ld texts a row)\n",
                raw.Seconds, reference, raw.PeakKilobytes / 1024.0, raw.CpuSeconds, sheet.Rows, columns, texts);
    std::printf("  job / raw speed %.0f %% (by cpu time %.0f %%)\n", 100.0 * ours / reference,
                100.0 * (double(sheet.Cells) / run.CpuSeconds) / (double(sheet.Rows * columns) / raw.CpuSeconds));
    if (!std::getenv("BENCH_KEEP"))
        for (const std::string &path : {listPath, bookPath, rawPath}) std::remove(path.c_str());
}

}  // namespace

int main(int argc, char *argv[])
{
    try {
        std::vector<long> sizes;
        std::string folder = "/tmp";
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]) == "--folder" && i + 1 < argc) folder = argv[++i];
            else sizes.push_back(std::atol(argv[i]));
        }
        if (sizes.empty()) sizes = {100000, 1000000};
        for (long records : sizes) Measure(records, platform::IncludeTrailingSlash(folder), platform::ProgramFolder());
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-excel: %s\n", e.what());
        return 1;
    }
}
