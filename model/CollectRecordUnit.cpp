/*
 * Keeps a group's counters as raw little-endian bytes: SlotTotal slots of 36 bytes, the last one
 * the total, followed by the key fields that PlaceFields positions. Input arrives through
 * AddInputRecord. It calls TakeKeys, which writes the pending group to F when a key changes, then
 * AbsorbCounters, which adds the current input into its zone's slot and into the total.
 * ReadCounterSlot and Counters decode a slot only on demand. AbsorbCounterBlock adds a whole block
 * slot by slot.
 */
#include "model/CollectRecordUnit.h"

#include <cstring>
#include <stdexcept>

namespace model {


namespace {

// Byte offsets inside one counter slot.
enum : int { oPiece = 0, oDuration = 4, oCalcDur = 8, oImpulse = 12, oCost = 16, oReadInCost = 24, oRingTime = 32 };

void AddInt32(std::uint8_t *p, std::int32_t value)
{
    // Counters wrap like the producing system's 32-bit integers, without
    // signed overflow.
    const auto sum = static_cast<std::uint32_t>(platform::ReadLE32(p)) + static_cast<std::uint32_t>(value);
    // For example, 2147483647 + 1 gives the unsigned sum 2147483648, which is written back as
    // -2147483648.
    platform::WriteLE32(p, static_cast<std::int32_t>(sum));
}

void AddDouble(std::uint8_t *p, double value)
{
    platform::WriteLEDouble(p, platform::ReadLEDouble(p) + value);
}

}  // namespace

// Slot layout: four int32 values at bytes 0 to 15, two doubles at 16 and 24, and RingTime as an
// int32 at 32, filling all 36 bytes.
TCounterSlot ReadCounterSlot(const std::uint8_t *slot)
{
    TCounterSlot value;
    value.Piece = platform::ReadLE32(slot + oPiece);
    value.Duration = platform::ReadLE32(slot + oDuration);
    value.CalcDur = platform::ReadLE32(slot + oCalcDur);
    value.Impulse = platform::ReadLE32(slot + oImpulse);
    value.Cost = platform::ReadLEDouble(slot + oCost);
    value.ReadInCost = platform::ReadLEDouble(slot + oReadInCost);
    value.RingTime = platform::ReadLE32(slot + oRingTime);
    return value;
}

void WriteCounterSlot(std::uint8_t *slot, const TCounterSlot &value)
{
    platform::WriteLE32(slot + oPiece, value.Piece);
    platform::WriteLE32(slot + oDuration, value.Duration);
    platform::WriteLE32(slot + oCalcDur, value.CalcDur);
    platform::WriteLE32(slot + oImpulse, value.Impulse);
    platform::WriteLEDouble(slot + oCost, value.Cost);
    platform::WriteLEDouble(slot + oReadInCost, value.ReadInCost);
    platform::WriteLE32(slot + oRingTime, value.RingTime);
}

TCollectRecord::TCollectRecord(const TCounterSources &sources, int slotCount) : Sources(sources), SlotTotal(slotCount)
{
    // At least one slot is needed, because the last slot holds the total.
    if (slotCount < 1)
        throw std::invalid_argument("CollectRecordUnit: Invalid slot count! " + std::to_string(slotCount));
    // This holds the counter block only; key bytes are added later by AddField.
    Bytes.assign(std::size_t(slotCount) * CounterSlotSize, 0);
    ClearRecord();
}

TCollectRecord::~TCollectRecord() = default;

void TCollectRecord::AddField(const std::string &name, std::unique_ptr<TTarvilexField> field)
{
    // The new field starts at the current record length, so its offset includes the counter block.
    // With 2 slots and no fields, the first field gets offset 72.
    const int offset = Length();
    AppendField(name, std::move(field)).Offset = offset;
    // assign zeroes the whole buffer, keys included, and may move it. The fields are therefore
    // placed again at the address just past the counter block.
    Bytes.assign(std::size_t(SlotTotal) * CounterSlotSize + std::size_t(FieldsLength()), 0);
    PlaceFields(Bytes.data() + std::size_t(SlotTotal) * CounterSlotSize);
    ClearRecord();
}

int TCollectRecord::Length() const
{
    return int(Bytes.size());
}

platform::TStream &TCollectRecord::Stream() const
{
    if (!F) throw std::logic_error("CollectRecordUnit: No stream for the record!");
    return *F;
}

// The record number is unused here. The buffer is written as it is, Count goes up, and the
// counters restart at zero while the keys stay.
void TCollectRecord::WriteRecord(std::int32_t)
{
    Stream().WriteBuffer(Bytes.data(), Bytes.size());
    ++Count;
    ClearRecord();
}

void TCollectRecord::ReadRecord()
{
    // Reads exactly Bytes.size() bytes, counters and keys together, from F's current position.
    Stream().ReadBuffer(Bytes.data(), Bytes.size());
}

void TCollectRecord::AddRecord(std::int32_t)
{
    // Adds counters only; keys are neither compared nor taken.
    AbsorbCounters();
}

void TCollectRecord::AddInputRecord()
{
    // Record number 0 is what WriteRecord receives if the key changes; the input's counters are
    // added only after that flush.
    TakeKeys(0);
    AbsorbCounters();
    Empty = false;
}

void TCollectRecord::ClearRecord()
{
    // Only the counter block is zeroed. The key bytes keep the last group's values so that
    // TakeKeys can compare the next input with them.
    std::memset(Bytes.data(), 0, std::size_t(SlotTotal) * CounterSlotSize);
    Empty = true;
}

TCounterSlot TCollectRecord::Counters(int slot) const
{
    if (slot < 0 || slot >= SlotTotal)
        throw std::out_of_range("CollectRecordUnit: Invalid slot! " + std::to_string(slot));
    return ReadCounterSlot(Bytes.data() + std::size_t(slot) * CounterSlotSize);
}

std::uint8_t *TCollectRecord::CounterSlot(int slot)
{
    if (slot < 0 || slot >= SlotTotal)
        throw std::out_of_range("CollectRecordUnit: Invalid slot! " + std::to_string(slot));
    return Bytes.data() + std::size_t(slot) * CounterSlotSize;
}

std::string TCollectRecord::FieldValueAsString(std::string_view name) const
{
    return DisplayText(name, false, dictionary::ProgramSettings());
}

std::string TCollectRecord::FieldValueAsString(std::string_view name, const dictionary::TOutputSettings &settings) const
{
    return DisplayText(name, false, settings);
}

void TCollectRecord::TakeKeys(std::int32_t recordNumber)
{
    bool written = false;
    for (int i = 0; i < FieldCount(); ++i) {
        TTarvilexField &field = Field(i);
        if (!field.Source) throw std::logic_error("CollectRecordUnit: Key field without source! " + FieldName(i));
        // Fields whose value already equals their source are skipped; only differing ones are
        // copied.
        if (FieldValuesEqual(field)) continue;
        if (!written) {
            written = true;
            // An Empty record has no group to flush. Otherwise the old group is written once,
            // before the first changed key overwrites it.
            if (!Empty) WriteRecord(recordNumber);
        }
        std::memcpy(field.Data, field.Source, std::size_t(FieldSize(field)));
    }
}

void TCollectRecord::AbsorbCounters()
{
    if (!Sources.ZoneIndex) throw std::logic_error("CollectRecordUnit: Zone index source not set!");
    const std::int32_t zone = *Sources.ZoneIndex;
    // Checked before anything is added, so a bad record leaves no trace.
    if (zone < 0 || zone >= SlotTotal)
        throw std::out_of_range("CollectRecordUnit: Invalid zone index! " + std::to_string(zone));
    // The input is counted in the total slot and in its zone's slot. With SlotTotal 3 and zone 0,
    // slots 2 and 0 each get Piece + 1 plus every counter whose source is set.
    for (const int slot : {SlotTotal - 1, int(zone)}) {
        std::uint8_t *p = Bytes.data() + std::size_t(slot) * CounterSlotSize;
        AddInt32(p + oPiece, 1);
        if (Sources.Duration) AddInt32(p + oDuration, *Sources.Duration);
        if (Sources.CalcDur) AddInt32(p + oCalcDur, *Sources.CalcDur);
        if (Sources.Impulse) AddInt32(p + oImpulse, *Sources.Impulse);
        if (Sources.Cost) AddDouble(p + oCost, *Sources.Cost);
        if (Sources.ReadInCost) AddDouble(p + oReadInCost, *Sources.ReadInCost);
        if (Sources.RingTime) AddInt32(p + oRingTime, *Sources.RingTime);
    }
}

void TCollectRecord::AbsorbCounterBlock()
{
    if (!CounterSource) throw std::logic_error("CollectRecordUnit: Counter source not set!");
    // The source block is read with this record's slot count and layout. Integer counters wrap as
    // in AddInt32, and doubles are summed.
    for (int slot = 0; slot < SlotTotal; ++slot) {
        std::uint8_t *p = Bytes.data() + std::size_t(slot) * CounterSlotSize;
        const std::uint8_t *q = CounterSource + std::size_t(slot) * CounterSlotSize;
        for (const int o : {oPiece, oDuration, oCalcDur, oImpulse, oRingTime}) AddInt32(p + o, platform::ReadLE32(q + o));
        for (const int o : {oCost, oReadInCost}) AddDouble(p + o, platform::ReadLEDouble(q + o));
    }
}

}  // namespace model
