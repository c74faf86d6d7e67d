/*
 * Holds a fixed table of the seven counters, each with its names, labels, flags and widths. It
 * looks counters up in that table by enum, by one-based sub-field code, by name, or by
 * detail-field name. It also parses cell names made of a counter name, an underscore and a slot
 * character into a counter and a slot. Finally, it reads a counter's value from a decoded slot as
 * a double.
 */
#include "model/CounterNamesUnit.h"

#include <stdexcept>
#include <string>

namespace model {

// The ring time has its own label; it used to repeat the duration's.
const std::array<TCounterName, CounterCount> CounterNames = {{
    {TCounter::Piece, "PIECE", "", "_Piece", "_PieceShort", "_piece", "db.|pcs.", true, false, 4, 0},
    {TCounter::Impulse, "IMPULSE", "IMPULSE", "_Impulse", "_ImpulseShort", "_impulse", "imp.|imp.", false, false, 4, 0},
    {TCounter::Duration, "DURATION", "DURATION", "_Duration", "_DurationShort", "_duration", "időt.|dur.", false, true, 3, 0},
    {TCounter::Cost, "COST", "PRICE", "_Cost", "_CostShort", "_cost", "ár|cost", true, false, 5, 2},
    {TCounter::ReadInCost, "READINCOST", "READINPRICE", "_ReadInCost", "_ReadInCostShort", "_readincost", "beolv.|read.", false,
     false, 5, 2},
    {TCounter::CalcDur, "CALCDUR", "CALCDUR", "_CalcDur", "_CalcDurShort", "_calcdur", "szám.időt.|calc.dur.", false, true, 3, 0},
    {TCounter::RingTime, "RINGTIME", "RINGTIME", "_RingTime", "_RingTimeShort", "_ringtime", "csöng.|ring", false, true, 3, 0},
}};

// Indexing by the enum value relies on the table rows being in the enum's order.
const TCounterName &CounterInfo(TCounter counter) { return CounterNames[std::size_t(counter)]; }

const TCounterName &SubFieldCounter(int code)
{
    if (code < 1 || code > CounterCount)
        throw std::out_of_range("CounterNamesUnit: Invalid sub-field code " + std::to_string(code));
    // Code 1 is the first table row (Piece) and code 7 the last (RingTime).
    return CounterNames[std::size_t(code - 1)];
}

const TCounterName *CounterByName(std::string_view name)
{
    for (const TCounterName &c : CounterNames)
        if (name == c.Name) return &c;
    return nullptr;
}

std::optional<TCounter> DetailFieldCounter(std::string_view field)
{
    for (const TCounterName &c : CounterNames)
        if (!c.DetailField.empty() && field == c.DetailField) return c.Counter;
    return std::nullopt;
}

bool IsDurationField(std::string_view field)
{
    // ITIME counts as a duration even though it is not a counter in the table.
    if (field == "ITIME") return true;
    const TCounterName *counter = CounterByName(field);
    return counter && counter->IsDuration;
}

bool ContainsCounterCellName(std::string_view name)
{
    // For each underscore, checks whether some counter name ends just before it. For example,
    // "XCOST_1" matches COST at the underscore at index 5.
    for (std::size_t underscore = name.find('_'); underscore != std::string_view::npos;
         underscore = name.find('_', underscore + 1))
        for (const TCounterName &c : CounterNames) {
            const std::string_view counter = c.Name;
            if (underscore >= counter.size() && name.substr(underscore - counter.size(), counter.size()) == counter)
                return true;
        }
    return false;
}

std::optional<TCounterCell> ParseCounterCellName(std::string_view name, int slotCount)
{
    const auto underscore = name.find('_');
    // A name without an underscore is not a cell name, so it gives no value rather than an error.
    if (underscore == std::string_view::npos) return std::nullopt;
    const std::string_view counterName = name.substr(0, underscore);
    const char slot = underscore + 1 < name.size() ? name[underscore + 1] : '\0';
    TCounterCell cell;
    // The slot is the single character after the first underscore. With 3 slots, "COST_T" gives
    // slot 2 and "COST_1" gives slot 1, while "COST_x" gives -1, which is then refused.
    cell.Slot = slot == 'T' ? slotCount - 1 : slot >= '0' && slot <= '9' ? slot - '0' : -1;
    const TCounterName *counter = CounterByName(counterName);
    // A zone the list does not have would read past the counter block.
    if (!counter || cell.Slot < 0 || cell.Slot >= slotCount)
        throw std::runtime_error("CounterNamesUnit: Invalid field name: " + std::string(counterName));
    cell.Counter = counter->Counter;
    return cell;
}

double CounterValue(const TCounterSlot &slot, TCounter counter)
{
    switch (counter) {
    case TCounter::Piece: return slot.Piece;
    case TCounter::Impulse: return slot.Impulse;
    case TCounter::Duration: return slot.Duration;
    case TCounter::Cost: return slot.Cost;
    case TCounter::ReadInCost: return slot.ReadInCost;
    case TCounter::CalcDur: return slot.CalcDur;
    case TCounter::RingTime: return slot.RingTime;
    }
    // Reached only for a value outside the listed enumerators.
    return 0;
}

}  // namespace model
