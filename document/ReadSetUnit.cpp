/*
 * Turns a list type's column and control-break elements into field shapes, measures records in
 * bytes from those shapes, and builds read sets from them. ResolveRecordLayout records each
 * field's id, type and declared length. ItemLength and EntryLength size records from the layout
 * alone. BuildReadSet opens the stream and attaches the item record and one control break per
 * level, all reading through that same stream. BuildReadSet copies whatever Entries and Position
 * each level holds when it is called; ResolveRecordLayout leaves both at zero.
 */
#include "document/ReadSetUnit.h"

#include "model/ListFieldsModuleUnit.h"
#include "platform/XmlDocumentUnit.h"

namespace document {

namespace {

std::int64_t ShapeBytes(const TFieldShape &shape)
{
    // A string takes its declared length plus one byte, with a negative length counted as zero, so
    // length 10 gives 11 and -3 gives 1; every other type takes model::FieldSize of a field of
    // that type.
    return shape.Type == model::ftString ? std::int64_t(std::max(shape.Length, 0)) + 1
                                        : model::FieldSize(model::TTarvilexField(shape.Type));
}

std::int64_t ShapesBytes(const std::vector<TFieldShape> &shapes)
{
    // The sum is kept in 64 bits, while each string adds up to its 32-bit length plus one.
    std::int64_t size = 0;
    for (const TFieldShape &shape : shapes) size += ShapeBytes(shape);
    return size;
}

std::vector<TFieldShape> ShapesOf(pugi::xml_node parent, const model::TListFieldsModule &fields)
{
    std::vector<TFieldShape> shapes;
    for (pugi::xml_node child : platform::ElementChildren(parent)) {
        const std::string id = platform::AttributeText(child, "id");
        // Every child's id attribute goes to MakeListField in document order, so one unknown id
        // ends the whole layout.
        const auto field = model::MakeListField(fields, id);
        shapes.push_back({id, field->FieldType, field->DeclaredLength});
    }
    return shapes;
}

template <typename TRecord>
void AddFields(TRecord &record, const std::vector<TFieldShape> &shapes)
{
    for (const TFieldShape &shape : shapes)
        record.AddField(shape.Id, std::make_unique<model::TTarvilexField>(shape.Type, shape.Length));
}

}  // namespace

std::int64_t TRecordLayout::ItemLength() const
{
    // Detailed items carry no counters; otherwise each slot adds CounterSlotSize, so 3 slots and
    // one 10-character string column give 3 * CounterSlotSize + 11.
    const std::int64_t counters = Detailed ? 0 : std::int64_t(SlotCount) * model::CounterSlotSize;
    return counters + ShapesBytes(Columns);
}

std::int64_t TRecordLayout::EntryLength(int level) const
{
    // Every summary entry has an 8-byte prefix and all counter slots, even in detailed lists; at()
    // raises std::out_of_range for a level outside Levels.
    return 8 + std::int64_t(SlotCount) * model::CounterSlotSize + ShapesBytes(Levels.at(std::size_t(level)).Keys);
}

TRecordLayout ResolveRecordLayout(const pugi::xml_node &listType, const model::TListFieldsModule &fields, bool detailed,
                                  int slotCount)
{
    TRecordLayout layout;
    layout.Detailed = detailed;
    layout.SlotCount = slotCount;
    layout.Columns = ShapesOf(listType.child("columns"), fields);
    for (pugi::xml_node level : platform::ElementChildren(listType.child("controlbreaks")))
        layout.Levels.push_back({ShapesOf(level, fields), 0, 0});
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
        // The collect record and each control break get an empty TCounterSources and the layout's
        // slot count; only these, not the detailed data record, get F set to the stream.
        set->CollectRecord = std::make_unique<model::TCollectRecord>(model::TCounterSources{}, layout.SlotCount);
        AddFields(*set->CollectRecord, layout.Columns);
        set->CollectRecord->F = set->Stream.get();
    }
    for (const TRecordLayout::TLevel &level : layout.Levels) {
        auto controlBreak = std::make_unique<model::TControlBreak>(model::TCounterSources{}, layout.SlotCount);
        AddFields(*controlBreak, level.Keys);
        controlBreak->F = set->Stream.get();
        // Each control break starts from its level's stored entry count and first-entry offset.
        controlBreak->RecNo = level.Entries;
        controlBreak->Position = level.Position;
        set->ControlBreaks.push_back(std::move(controlBreak));
    }
    return set;
}

}  // namespace document
