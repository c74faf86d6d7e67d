// CSV throughput of the batch road: a generated detailed list with two break
// levels, its default CSV format delivered in a job file, the program run as
// a child process. Reports records and megabytes per second, the child's peak
// memory, and a plain copy of as many bytes in the same run for comparison.
//
//   build/bin/bench-csv [RECORDS] [FOLDER]     (defaults: 10000000, /tmp)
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
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using bench::RunChild;
using bench::Seconds;
using bench::TChild;
using bench::TClock;

// The same number of bytes read and written through 1 MB buffers.
double PlainCopySeconds(const std::string &from, const std::string &to)
{
    // The clock starts before the files open, so opening, reading, writing and the final sync all
    // count in the returned seconds.
    const auto start = TClock::now();
    std::FILE *in = std::fopen(from.c_str(), "rb");
    std::FILE *out = std::fopen(to.c_str(), "wb");
    if (!in || !out) throw std::runtime_error("cannot copy " + from);
    // The buffer is 1 MB (1 << 20 bytes). The loop ends when fread returns 0, at end of file or on
    // a read error, and a short fwrite throws.
    std::vector<char> buffer(1 << 20);
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
        if (std::fwrite(buffer.data(), 1, n, out) != n) throw std::runtime_error("copy failed");
    std::fclose(in);
    // Flushing the stdio buffer and then calling fsync makes the time include the bytes reaching
    // the disk, not only the page cache; either failure throws.
    if (std::fflush(out) != 0 || fsync(fileno(out)) != 0) throw std::runtime_error("copy failed");
    std::fclose(out);
    return Seconds(start);
}

// Opens the list in its own set of data modules, builds the default CSV format at level 0 and
// returns the format's root as XML text to embed in the job file.
std::string DefaultCsvFormat(const std::string &listPath)
{
    document::TDataModules modules;
    document::TOpenList list(modules);
    list.OpenListFile(listPath);
    modules.ListFormat.SetFormatType("csv");
    modules.ListFormat.ResetLevel();
    modules.ListFormat.BuildDefaultFormat(0);
    return platform::ElementXml(modules.ListFormat.Root());
}

}  // namespace

int main(int argc, char *argv[])
{
    try {
        // A first argument that is not a number gives 0 records from atol.
        const long records = argc > 1 ? std::atol(argv[1]) : 10000000L;
        // The trailing slash lets every path below be made by plain concatenation.
        const std::string folder = platform::IncludeTrailingSlash(argc > 2 ? argv[2] : "/tmp");
        const std::string bin = platform::ProgramFolder();
        const std::string listPath = folder + "bench-csv.TarvilexList";
        const std::string jobPath = folder + "bench-csv-job.XML";
        const std::string csvPath = folder + "bench-csv.csv";
        const std::string copyPath = folder + "bench-csv-copy.csv";

        std::printf("generating %ld detailed records with two break levels ...\n", records);
        // The list writer runs as a child too; its time is taken but not reported.
        const TChild generated = RunChild({bin + "tarvilex-listwriter", "--detailed", std::to_string(records),
                                           listPath, "--levels", "2"});
        if (generated.Status != 0) throw std::runtime_error("tarvilex-listwriter failed");

        {
            std::ofstream job(jobPath, std::ios::binary);
            // The job embeds the format inline under formats with the name bench, and the generate
            // element picks it by that same name to write the CSV.
            job << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                << "<generatepdfcsvexcel outerposting=\"true\" filename=\"" << listPath << "\">"
                << "<outerposting><formats><f formatfilename=\"bench\">" << DefaultCsvFormat(listPath)
                << "</f></formats></outerposting>"
                << "<generate type=\"csv\" format=\"bench\" filename=\"" << csvPath << "\"/>"
                << "</generatepdfcsvexcel>";
        }
        // BENCH_WRAPPER runs the program under a tool, e.g. "/usr/bin/valgrind --tool=callgrind".
        std::vector<std::string> command;
        // Splits the wrapper on single spaces and skips empty words. For "a  b" the loop yields a,
        // then an empty stretch where end equals start, then b, and it stops once start passes the
        // string's length.
        if (const char *wrapper = std::getenv("BENCH_WRAPPER"))
            for (std::size_t start = 0, end; start < std::strlen(wrapper); start = end + 1) {
                end = std::string_view(wrapper).find(' ', start);
                if (end == std::string_view::npos) end = std::strlen(wrapper);
                if (end > start) command.emplace_back(wrapper + start, end - start);
            }
        // Wrapper words, when given, come first, so the tool receives the viewer and the job path
        // as its own arguments.
        command.push_back(bin + "TarvilexViewer");
        command.push_back(jobPath);
        // The run is not quiet, so the viewer's own output stays on the terminal.
        const TChild run = RunChild(command);
        if (!WIFEXITED(run.Status) || WEXITSTATUS(run.Status) != 0) throw std::runtime_error("the job failed");

        std::ifstream csv(csvPath, std::ios::binary | std::ios::ate);
        // Opened at the end, tellg gives the file size. Megabytes are decimal, so 250,000,000
        // bytes read as 250.0.
        const double megabytes = double(csv.tellg()) / 1e6;
        // The copy runs after the job, on the CSV the job wrote, so both move the same number of
        // bytes.
        const double copy = PlainCopySeconds(csvPath, copyPath);
        std::printf("records            %ld\n", records);
        std::printf("CSV output         %.1f MB\n", megabytes);
        std::printf("job wall time      %.2f s\n", run.Seconds);
        // Rates use wall time: 10,000,000 records in 4 s print 2500000 records per second.
        std::printf("records per second %.0f\n", double(records) / run.Seconds);
        std::printf("output MB/s        %.1f\n", megabytes / run.Seconds);
        std::printf("peak memory        %.1f MB\n", double(run.PeakKilobytes) / 1024.0);
        // The last figure is the job time over the copy time: 4 s against 0.5 s prints 8.00.
        std::printf("plain copy         %.2f s (%.1f MB/s); job / copy %.2f\n", copy, megabytes / copy,
                    run.Seconds / copy);
        // With BENCH_KEEP set, the list, the CSV and the copy stay for inspection.
        if (!std::getenv("BENCH_KEEP"))
            for (const std::string &path : {listPath, csvPath, copyPath}) std::remove(path.c_str());
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-csv: %s\n", e.what());
        return 1;
    }
}
