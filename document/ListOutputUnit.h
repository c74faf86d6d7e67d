#pragma once
// The value providers of an output: the texts of the cells of the row the
// output has just read through its read set, with the output's settings.
#include "formats/CellValueUnit.h"

#include <cstdint>
#include <string>

namespace document {

class TOutputJob;
struct TReadSet;

class TListValues {
public:
    // Over the job's read set, or over another set of the same list (a second
    // writer thread reads through its own).
    explicit TListValues(const TOutputJob &job);
    TListValues(const TOutputJob &job, TReadSet &set);
    TReadSet &ReadSet() const { return *Set; }

    std::string ItemValue(const std::string &name) const;
    std::string ControlBreakValue(int level, const std::string &name) const;
    std::string SubtotalValue(int level, const std::string &name) const;
    std::string TotalValue(const std::string &name) const;

    // Bound to this object, which must outlive their use.
    formats::TValueProviders Providers() const;

    // Writers of non-detailed lists set it (1-based) before each detail row,
    // for the class names of statistics lists.
    std::int64_t CurrentRecordNumber = 0;

private:
    const TOutputJob &Job;
    TReadSet *Set;
    const int ItemLevel;   // the control-break level whose entries are the rows, or -1 for the records
    const bool Detailed;
};

}  // namespace document
