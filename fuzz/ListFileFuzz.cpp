// A list file as it arrives: the container, every XML section of the
// generation document, the reads of every record and summary entry, the
// screen format it carries, and the default CSV output walked into memory.
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "document/ScreenFormatUnit.h"
#include "fuzz/FuzzSupport.h"
#include "output/CSVUnit.h"

#include <algorithm>
#include <memory>

namespace {

// Enough rows to reach every kind of field; a long list adds nothing new.
constexpr std::int64_t MaxRows = 64;

template <typename TRecord>
void ShowFields(const TRecord &record)
{
    for (int i = 0; i < record.FieldCount(); ++i) {
        try {
            record.FieldValueAsString(record.FieldName(i));
        } catch (const std::exception &) {
            // A field that cannot be shown is refused; only crashes count.
        }
    }
}

void ReadEverything(document::TOpenList &list)
{
    for (std::int64_t i = 0; i < std::min<std::int64_t>(list.Header.RecordCount, MaxRows); ++i) {
        try {
            list.ReadItemRecord(list.Display, i);
            if (list.Display.DataRecord) ShowFields(*list.Display.DataRecord);
            if (list.Display.CollectRecord) ShowFields(*list.Display.CollectRecord);
        } catch (const std::exception &) {
        }
    }
    for (int level = 0; level < list.LevelCount(); ++level) {
        const std::int64_t entries = list.Layout.Levels[std::size_t(level)].Entries;
        for (std::int64_t j = 1; j <= std::min(entries, MaxRows); ++j) {
            try {
                list.ReadBreakRecord(list.Display, level, j);
                ShowFields(*list.Display.ControlBreaks[std::size_t(level)]);
            } catch (const std::exception &) {
            }
        }
    }
    for (int slot = 0; slot <= list.SlotCount; ++slot) list.ZoneTotal(slot);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static document::TDataModules modules;
    const std::string path = fuzzsupport::File("input.TarvilexList");
    fuzzsupport::WriteBytes(path, fuzzsupport::Bytes(data, size));
    document::TOpenList list(modules);
    try {
        list.OpenListFile(path);
    } catch (const document::TOpenListError &) {
        return 0;   // refused with a reason: the sound end of a hostile list
    }
    ReadEverything(list);
    try {
        platform::TXmlDocument screen = document::LoadScreenFormat(list, modules);
        document::TScreenFormat(screen).Apply(list.LevelCount(), {100, {10, 20}, {30}, {{40}}});
    } catch (const std::exception &) {
    }
    for (int level = 0; level <= std::min(list.LevelCount(), 2); ++level) {
        try {
            modules.ListFormat.SetFormatType("csv");
            modules.ListFormat.ResetLevel();
            modules.ListFormat.BuildDefaultFormat(level);
            const document::TOutputJob job(list, modules.ListFormat.Format);
            output::WriteCsvFile(fuzzsupport::File("out.csv"), job, 1);
        } catch (const std::exception &) {
        }
    }
    return 0;
}
