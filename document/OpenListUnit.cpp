#include "document/OpenListUnit.h"

#include "document/DataModulesUnit.h"
#include "platform/CodePageUnit.h"
#include "platform/FileUnit.h"

#include <cstdint>

namespace document {

namespace {

constexpr int MaxFormatFolderLength = 38;

// The first n characters (not bytes) of a UTF-8 text.
std::string FirstCharacters(const std::string &text, std::size_t n)
{
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) platform::NextUtf8(text, i);
    return text.substr(0, i);
}

void LoadSection(platform::TXmlDocument &doc, pugi::xml_node element)
{
    if (element)
        doc.LoadFromText(platform::ElementXml(element));
    else
        doc.Clear();
}

// The documents a list carries in its generation document, parsed into
// staged modules so that a fault found later leaves the open list's alone.
struct TStagedDocuments {
    platform::TXmlDocument Generation;
    model::TTarvilexDataModule Schema{""};
    model::TListFieldsModule Fields{Schema, ""};
    model::TListTypeModule ListType;
    model::TListConditionModule Condition;
};

}  // namespace

TOpenList::TOpenList(TDataModules &modules) : ModulesOfList(&modules) {}
TOpenList::TOpenList(TOpenList &&) noexcept = default;
TOpenList &TOpenList::operator=(TOpenList &&) noexcept = default;
TOpenList::~TOpenList() = default;

bool TOpenList::OpenListFile(const std::string &path)
{
    if (path == FileName) return false;
    TOpenList staged(*ModulesOfList);
    staged.Load(path);
    *this = std::move(staged);
    return true;
}

void TOpenList::Load(const std::string &path)
{
    TListContainerReader reader(path);
    FileName = path;
    Header = reader.ReadHeader();
    Remark = reader.ReadRemark();
    const std::string generationText = reader.ReadGenerationText(Header.GenerationLength);
    RecordAreaStart = reader.Position();

    TStagedDocuments staged;
    try {
        staged.Generation.LoadFromText(generationText);
    } catch (const platform::TXmlError &e) {
        reader.Fail(std::string("the generation document is not valid XML: ") + e.what());
    }
    const pugi::xml_node root = staged.Generation.Root();
    if (std::string(root.name()) != "listgeneration") reader.Fail("the generation document has no listgeneration element");
    const pugi::xml_node outerListType = root.child("listtype");
    const pugi::xml_node listTypeElement = outerListType.child("listtype");
    if (!listTypeElement) reader.Fail("the generation document has no list type");
    try {
        LoadSection(staged.Condition.ListCondition, root.child("conditions").child("listcondition"));
        LoadSection(staged.Fields.ListFields, root.child("listfields").child("fields"));
        LoadSection(staged.ListType.ListType, listTypeElement);
        LoadSection(staged.Schema.TarvilexData, root.child("datamodule").child("tarvilexdata"));
        Language = platform::AttributeAsInteger(root, "language");
    } catch (const std::exception &e) {
        reader.Fail(std::string("the generation document cannot be read: ") + e.what());
    }
    if (Language < 0) reader.Fail("the language index is negative (" + std::to_string(Language) + ")");

    // The user folder of a list is one of the producing machine, often "C:\...":
    // where it does not exist here, the per-user data folder stands in.
    const std::string typeFolder =
        "Formats.Dir/" + FirstCharacters(platform::AttributeText(outerListType, "listfilename"), MaxFormatFolderLength);
    const std::string userDir = platform::NativePath(platform::AttributeText(root, "userdir"));
    OwnFormatDirectory = userDir.empty() || !platform::DirectoryExists(userDir);
    ListFormatDirectory =
        platform::IncludeTrailingSlash(OwnFormatDirectory ? platform::UserDataFolder() : userDir) + typeFolder;
    SystemName = platform::AttributeText(root, "systemname");
    ListTitle = dictionary::SelectLanguagePart(platform::AttributeText(listTypeElement, "title"), Language);
    ListKind = staged.ListType.ListKind();

    if (HasRecords()) {
        try {
            SlotCount = staged.Fields.SummarizedZoneCount() + 1;
            Layout = ResolveRecordLayout(staged.ListType.ListType.Root(), staged.Fields, IsDetailed(), SlotCount);
        } catch (const platform::TConversionError &e) {
            reader.Fail(std::string("a column cannot be built: ") + e.what());
        } catch (const std::runtime_error &e) {
            reader.Fail(e.what());
        }
        // The flags every view reads of the list type: a list whose views
        // cannot be built is refused here, not once it is on screen.
        try {
            staged.ListType.StatisticsZoneColumnCount(SlotCount);
            for (int level = 0; level < int(Layout.Levels.size()); ++level) staged.ListType.VisibleBreakFieldCount(level);
        } catch (const std::exception &e) {
            reader.Fail(std::string("the list type cannot be shown: ") + e.what());
        }
        // Records are sized by the layout: one larger than the file is refused
        // before anything is allocated for it.
        const std::int64_t itemLength = Layout.ItemLength();
        if (itemLength <= 0) reader.Fail("the list type has no columns");
        if (itemLength > reader.FileSize() || itemLength > INT32_MAX)
            reader.Fail("a record (" + std::to_string(itemLength) + " bytes) does not fit in the file");
        for (int level = 0; level < LevelCount(); ++level)
            if (Layout.EntryLength(level) > reader.FileSize())
                reader.Fail("an entry of control-break level " + std::to_string(level) + " (" +
                            std::to_string(Layout.EntryLength(level)) + " bytes) does not fit in the file");
        RecordLength = int(itemLength);
        reader.SkipRecordArea(Header.RecordCount, itemLength);
        for (int level = 0; level < LevelCount(); ++level) {
            const auto area = reader.ReadLevelArea(level, Layout.EntryLength(level));
            Layout.Levels[std::size_t(level)].Entries = area.Entries;
            Layout.Levels[std::size_t(level)].Position = area.Position;
        }
        ZoneTotals = reader.ReadZoneTotals(std::size_t(SlotCount) * model::CounterSlotSize);
        try {
            Display = std::move(*BuildReadSet(path, Layout));
        } catch (const platform::TStreamError &e) {
            reader.Fail(e.what());
        }
    } else {
        // An empty list keeps no streams open and offers no format folder.
        ListFormatDirectory.clear();
        OwnFormatDirectory = false;
    }

    // Nothing can fail any more: the list's documents become the modules'.
    TDataModules &modules = *ModulesOfList;
    modules.ListGeneration.ListGeneration = std::move(staged.Generation);
    modules.ListCondition.ListCondition = std::move(staged.Condition.ListCondition);
    modules.ListFields.ListFields = std::move(staged.Fields.ListFields);
    modules.ListType.ListType = std::move(staged.ListType.ListType);
    modules.TarvilexData.TarvilexData = std::move(staged.Schema.TarvilexData);
    dictionary::SetLanguageIndex(Language);
}

std::unique_ptr<TReadSet> TOpenList::NewReadSet() const { return BuildReadSet(FileName, Layout); }

void TOpenList::ReadItemRecord(TReadSet &set, std::int64_t index) const
{
    set.Stream->Seek(RecordAreaStart + index * RecordLength);
    if (set.DataRecord)
        set.DataRecord->ReadFrom(*set.Stream);
    else
        set.CollectRecord->ReadRecord();
}

void TOpenList::ReadBreakRecord(TReadSet &set, int level, std::int64_t entry) const
{
    auto &controlBreak = *set.ControlBreaks.at(std::size_t(level));
    const std::string what = "summary entry " + std::to_string(entry) + " of control-break level " + std::to_string(level);
    if (entry < 1 || entry > controlBreak.RecNo)
        throw TOpenListError("OpenListUnit: " + FileName + ": there is no " + what + " (the level has " +
                             std::to_string(controlBreak.RecNo) + ")");
    set.Stream->Seek(controlBreak.Position + (entry - 1) * controlBreak.FullLength());
    controlBreak.ReadRecord();
    // Every view and output walks the members First..Last: a range outside
    // the next level (or the records) would read elsewhere or overflow.
    const std::int64_t members = level + 1 < LevelCount() ? Layout.Levels[std::size_t(level + 1)].Entries
                                                          : Header.RecordCount;
    const std::int64_t first = controlBreak.First, last = controlBreak.Last;
    if (first < 1 || last < first - 1 || last > members)
        throw TOpenListError("OpenListUnit: " + FileName + ": the " + what + " has the member range " +
                             std::to_string(first) + ".." + std::to_string(last) + " outside 1.." +
                             std::to_string(members));
}

model::TCounterSlot TOpenList::ZoneTotal(int slot) const
{
    // An empty list stores no totals: all its counters are zero.
    if (slot < 0 || (std::size_t(slot) + 1) * model::CounterSlotSize > ZoneTotals.size()) return {};
    return model::ReadCounterSlot(ZoneTotals.data() + std::size_t(slot) * model::CounterSlotSize);
}

}  // namespace document
