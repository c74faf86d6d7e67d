#include "document/ListOutputUnit.h"

#include "document/CounterTextUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"

#include <algorithm>

namespace document {

namespace {

// A counter cell name; "counter" is the number of calls.
std::optional<model::TCounterCell> CounterCell(const std::string &name, int slotCount)
{
    return model::ParseCounterCellName(name == "counter" ? std::string_view("PIECE_T") : std::string_view(name), slotCount);
}

// A counter cell of a collect record, or else the record's key field.
std::string CollectValue(const model::TCollectRecord &record, const std::string &name, int slotCount,
                         const dictionary::TOutputSettings &settings)
{
    if (const auto cell = CounterCell(name, slotCount))
        return CounterText(record.Counters(cell->Slot), cell->Counter, settings);
    return record.FieldValueAsString(name, settings);
}

}  // namespace

TListValues::TListValues(const TOutputJob &job) : TListValues(job, *job.ReadSet) {}

namespace {

// A format that hides levels of a list without any shows its records.
// The rows are those of the output plan: summary entries of the level the
// format's level stops at, or the item records when it stops at none (a
// level of 0 or below). In 64 bits: a format may give any level.
int ItemLevelOf(const TOutputJob &job)
{
    const std::int64_t levels = job.List.LevelCount();
    const auto stop = std::clamp<std::int64_t>(levels - job.Level, 0, levels);
    return stop < levels ? int(stop) : -1;
}

}  // namespace

TListValues::TListValues(const TOutputJob &job, TReadSet &set)
    : Job(job), Set(&set), ItemLevel(ItemLevelOf(job)), Detailed(job.List.IsDetailed())
{
}

std::string TListValues::ItemValue(const std::string &name) const
{
    const TOpenList &list = Job.List;
    if (ItemLevel >= 0)
        return CollectValue(*Set->ControlBreaks[std::size_t(ItemLevel)], name, list.SlotCount, Job.Settings);
    // An empty list has no item record: a counter cell outside the item band
    // (one nested in the total band) asks for one all the same.
    if (Detailed && Set->DataRecord) return Set->DataRecord->FieldValueAsString(name, Job.Settings);
    if (!Set->DataRecord && !Set->CollectRecord) return std::string();
    if (name == "CLASS") {
        const std::int64_t index = CurrentRecordNumber - 1;
        return index >= 0 && index < std::int64_t(Job.ClassNames.size()) ? Job.ClassNames[std::size_t(index)]
                                                                          : std::string();
    }
    return CollectValue(*Set->CollectRecord, name, list.SlotCount, Job.Settings);
}

std::string TListValues::ControlBreakValue(int level, const std::string &name) const
{
    return Set->ControlBreaks.at(std::size_t(level))->FieldValueAsString(name, Job.Settings);
}

// Subtotal and total cells named like a detail column give that column's total.
std::string TListValues::SubtotalValue(int level, const std::string &name) const
{
    const model::TControlBreak &group = *Set->ControlBreaks.at(std::size_t(level));
    const int slots = Job.List.SlotCount;
    if (const auto counter = model::DetailFieldCounter(name))
        return CounterText(group.Counters(slots - 1), *counter, Job.Settings);
    return CollectValue(group, name, slots, Job.Settings);
}

std::string TListValues::TotalValue(const std::string &name) const
{
    const TOpenList &list = Job.List;
    const int total = list.SlotCount - 1;
    if (const auto counter = name == "COST" ? model::TCounter::Cost : model::DetailFieldCounter(name))
        return CounterText(list.ZoneTotal(total), *counter, Job.Settings);
    const auto cell = CounterCell(name, list.SlotCount);
    return cell ? CounterText(list.ZoneTotal(cell->Slot), cell->Counter, Job.Settings) : std::string();
}

formats::TValueProviders TListValues::Providers() const
{
    return {
        [this](const std::string &name) { return ItemValue(name); },
        [this](int level, const std::string &name) { return ControlBreakValue(level, name); },
        [this](int level, const std::string &name) { return SubtotalValue(level, name); },
        [this](const std::string &name) { return TotalValue(name); },
    };
}

}  // namespace document
