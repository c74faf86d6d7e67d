#pragma once
// Texts of the counters of a counter slot, as the grid, the totals headers
// and the value providers of the outputs show them: counts in decimal,
// durations as h:mm:ss, costs with the money rules.
#include "dictionary/LanguageUnit.h"
#include "model/CounterNamesUnit.h"

#include <string>

namespace document {

std::string CounterText(const model::TCounterSlot &slot, model::TCounter counter,
                        const dictionary::TOutputSettings &settings);
// With the program's own separators.
std::string CounterText(const model::TCounterSlot &slot, model::TCounter counter);

}  // namespace document
