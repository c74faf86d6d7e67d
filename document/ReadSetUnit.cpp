#include "document/ReadSetUnit.h"

#include "model/ListFieldsModuleUnit.h"
#include "platform/XmlDocumentUnit.h"

namespace document {

namespace {

std::int64_t SpecSize(const TFieldSpec &spec)
{
    return spec.Type == model::ftString ? std::int64_t(std::max(spec.Length, 0)) + 1
                                        : model::FieldSize(model::TTarvilexField(spec.Type));
}

std::int64_t SpecsSize(const std::vector<TFieldSpec> &specs)
{
    std::int64_t size = 0;
    for (const TFieldSpec &spec : specs) size += SpecSize(spec);
    return size;
}

std::vector<TFieldSpec> SpecsOf(pugi::xml_node parent, const model::TListFieldsModule &fields)
{
    std::vector<TFieldSpec> specs;
    for (pugi::xml_node child : platform::ElementChildren(parent)) {
        const std::string id = platform::AttributeText(child, "id");
        const auto field = model::MakeListField(fields, id);
        specs.push_back({id, field->FieldType, field->DeclaredLength});
    }
    return specs;
}

template <typename TRecord>
void AddFields(TRecord &record, const std::vector<TFieldSpec> &specs)
{
    for (const TFieldSpec &spec : specs)
        record.AddField(spec.Id, std::make_unique<model::TTarvilexField>(spec.Type, spec.Length));
}

}  // namespace

std::int64_t TRecordLayout::ItemLength() const
{
    const std::int64_t counters = Detailed ? 0 : std::int64_t(SlotCount) * model::CounterSlotSize;
    return counters + SpecsSize(Columns);
}

std::int64_t TRecordLayout::EntryLength(int level) const
{
    return 8 + std::int64_t(SlotCount) * model::CounterSlotSize + SpecsSize(Levels.at(std::size_t(level)).Keys);
}

TRecordLayout ResolveRecordLayout(const pugi::xml_node &listType, const model::TListFieldsModule &fields, bool detailed,
                                  int slotCount)
{
    TRecordLayout layout;
    layout.Detailed = detailed;
    layout.SlotCount = slotCount;
    layout.Columns = SpecsOf(listType.child("columns"), fields);
    for (pugi::xml_node level : platform::ElementChildren(listType.child("controlbreaks")))
        layout.Levels.push_back({SpecsOf(level, fields), 0, 0});
    return layout;
}

std::unique_ptr<TReadSet> BuildReadSet(const std::string &path, const TRecordLayout &layout)
{
    auto set = std::make_unique<TReadSet>();
    set->Stream = std::make_unique<platform::TFileStream>(path, platform::TFileStream::TMode::Read);
    if (layout.Detailed) {
        set->DataRecord = std::make_unique<model::TTarvilexDataRecord>();
        AddFields(*set->DataRecord, layout.Columns);
    } else {
        set->CollectRecord = std::make_unique<model::TCollectRecord>(model::TCounterSources{}, layout.SlotCount);
        AddFields(*set->CollectRecord, layout.Columns);
        set->CollectRecord->F = set->Stream.get();
    }
    for (const TRecordLayout::TLevel &level : layout.Levels) {
        auto controlBreak = std::make_unique<model::TControlBreak>(model::TCounterSources{}, layout.SlotCount);
        AddFields(*controlBreak, level.Keys);
        controlBreak->F = set->Stream.get();
        controlBreak->RecNo = level.Entries;
        controlBreak->Position = level.Position;
        set->ControlBreaks.push_back(std::move(controlBreak));
    }
    return set;
}

}  // namespace document
