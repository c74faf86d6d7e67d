// A list format (a job's outerposting or a format file) over the sample
// lists: loaded, its output plan built at its level, paginated, and written
// as CSV into memory. The first byte picks the list, the rest is the format.
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "formats/PageLayoutUnit.h"
#include "fuzz/FuzzSupport.h"
#include "output/CSVUnit.h"
#include "tools/SampleListUnit.h"

#include <memory>
#include <vector>

namespace {

struct TSample {
    std::unique_ptr<document::TDataModules> Modules = std::make_unique<document::TDataModules>();
    std::unique_ptr<document::TOpenList> List = std::make_unique<document::TOpenList>(*Modules);
};

std::vector<TSample> &Samples()
{
    static std::vector<TSample> samples = [] {
        std::vector<TSample> made;
        for (const char *kind : {"detailed", "summary", "statistics", "empty"}) {
            const std::string path = fuzzsupport::File(std::string(kind) + ".TarvilexList");
            tools::WriteSampleList(kind, path, TARVILEX_SOURCE_DIR "/data/");
            made.emplace_back().List->OpenListFile(path);
        }
        return made;
    }();
    return samples;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Samples();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) return 0;
    TSample &sample = Samples()[data[0] % Samples().size()];
    platform::TXmlDocument format;
    try {
        format.LoadFromText(fuzzsupport::Bytes(data + 1, size - 1));
    } catch (const std::exception &) {
        return 0;
    }
    try {
        const document::TOutputJob job(*sample.List, format);
        formats::Paginate(job.Plan, job.Format);
        output::WriteCsvFile(fuzzsupport::File("out.csv"), job, 1);
    } catch (const std::exception &) {
        // Refused with a reason; only crashes, hangs and sanitizer reports count.
    }
    return 0;
}
