#pragma once
// The one table of the seven counters of a counter slot: their names as
// counter cells begin ("COST" of "COST_T"), the detail columns they total,
// the View menu's short titles, the default formats' labels and number kinds,
// and which of them are durations. Every place that names counters reads it.
#include "model/CollectRecordUnit.h"

#include <array>
#include <optional>
#include <string_view>

namespace model {

// In the View menu's order: sub-field code k is entry k - 1.
enum class TCounter { Piece, Impulse, Duration, Cost, ReadInCost, CalcDur, RingTime };

struct TCounterName {
    TCounter Counter;
    std::string_view Name;          // start of a counter cell name, before "_"
    std::string_view DetailField;   // the detail column whose total it is, or empty
    const char *Title;         // dictionary key of the View menu's entry
    const char *ShortTitle;    // dictionary key of the grid's sub-cell title
    const char *FormatKey;     // dictionary key of the default formats' cell name
    const char *FormatLabel;   // default formats' sub-cell label, both languages
    bool Visible;              // shown by the default formats
    bool IsDuration;           // seconds, shown as h:mm:ss
    int DataType;              // the default formats' number kind: 3 time, 4 count, 5 money
    int Decimals;
};

constexpr int CounterCount = 7;
extern const std::array<TCounterName, CounterCount> CounterNames;

const TCounterName &CounterInfo(TCounter counter);
// The View menu's sub-field code 1 to 7; another code raises.
const TCounterName &SubFieldCounter(int code);
// "PIECE", "COST", ...; nullptr for any other name.
const TCounterName *CounterByName(std::string_view name);
// The counter that totals a detail column (IMPULSE, DURATION, CALCDUR,
// PRICE, READINPRICE, RINGTIME); empty for any other column.
std::optional<TCounter> DetailFieldCounter(std::string_view field);
// Fields whose values are seconds: ITIME and the duration counters.
bool IsDurationField(std::string_view field);

// Whether a counter name followed by "_" occurs anywhere in name, as the
// cell rules route such cells to the item values.
bool ContainsCounterCellName(std::string_view name);

// A counter cell name: a counter name, "_" and the slot character ("T" the
// total slot, a digit a zone slot), e.g. "COST_T". Only the character right
// after the first "_" counts.
struct TCounterCell {
    TCounter Counter = TCounter::Piece;
    int Slot = 0;
};
// std::nullopt for a name without "_"; an unknown counter name or a slot the
// list does not have raises "CounterNamesUnit: Invalid field name: " + the counter name.
std::optional<TCounterCell> ParseCounterCellName(std::string_view name, int slotCount);

// One counter of a slot, as a number (counts, seconds or money).
double CounterValue(const TCounterSlot &slot, TCounter counter);

}  // namespace model
