/*
 * Turns a counter's value in a slot into display text: durations as whole seconds through
 * FormatDuration, data type 5 as money with the given separators, anything else truncated to a
 * whole decimal number.
 */
#include "document/CounterTextUnit.h"

namespace document {

std::string CounterText(const model::TCounterSlot &slot, model::TCounter counter,
                        const dictionary::TOutputSettings &settings)
{
    const double value = model::CounterValue(slot, counter);
    if (model::CounterInfo(counter).IsDuration) return dictionary::FormatDuration(int(value));
    if (model::CounterInfo(counter).DataType == 5)   // money
        return dictionary::FormatMoney(value, settings);
    return std::to_string(std::int64_t(value));
}

std::string CounterText(const model::TCounterSlot &slot, model::TCounter counter)
{
    return CounterText(slot, counter, dictionary::ProgramSettings());
}

}  // namespace document
