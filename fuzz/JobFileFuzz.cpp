// A job file, run as the program runs it: loaded, its outerposting read, its
// steps walked and their outputs written. The list it names and the files of
// its steps are pointed into the fuzz folder first, so that an input can
// neither read nor overwrite anything else; an empty name stays empty.
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "fuzz/FuzzSupport.h"
#include "output/BatchJobUnit.h"
#include "tools/SampleListUnit.h"

#include <QCoreApplication>
#include <QEventLoop>


namespace {

void Redirect(pugi::xml_attribute attribute, const std::string &path)
{
    if (attribute && attribute.value()[0] != '\0') attribute.set_value(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    tools::WriteSampleList("detailed", fuzzsupport::File("list.TarvilexList"), TARVILEX_SOURCE_DIR "/data/");
    // Kept to the end of the process: Qt's own globals go before a static would.
    static int applicationArgc = 1;
    static char *applicationArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QCoreApplication(applicationArgc, applicationArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string jobPath = fuzzsupport::File("job.XML");
    std::string text(fuzzsupport::Bytes(data, size));
    try {
        platform::TXmlDocument job;
        job.LoadFromText(text);
        pugi::xml_node root = job.Root();
        Redirect(root.attribute("filename"), fuzzsupport::File("list.TarvilexList"));
        int step = 0;
        for (pugi::xml_node child : platform::ElementChildren(root))
            Redirect(child.attribute("filename"), fuzzsupport::File("out" + std::to_string(step++ % 4) + ".csv"));
        text = job.SaveToText();
    } catch (const std::exception &) {
        // Not XML: it goes in as it is and is refused when the job loads it.
    }
    fuzzsupport::WriteBytes(jobPath, text);
    static document::TDataModules modules;
    document::TOpenList list(modules);
    output::TBatchJob job(modules, list);
    if (!job.Start(jobPath)) return 0;
    QEventLoop loop;
    QObject::connect(&job, &output::TBatchJob::Finished, &loop, [&loop](int status) { loop.exit(status); });
    job.Run();
    loop.exec();
    return 0;
}
