#pragma once
// What one output (printing, PDF, CSV, Excel) reads, owned by it: a copy of
// its format, its settings, its page context, the output plan built for the
// format and a read set of its own. Once made, a job changes nothing the
// window shows and nothing the window does changes it, except the open list
// itself, which stays open and unchanged while any output runs.
#include "dictionary/LanguageUnit.h"
#include "document/ReadSetUnit.h"
#include "formats/CellValueUnit.h"
#include "formats/OutputPlanUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <memory>
#include <string>
#include <vector>

namespace document {

class TOpenList;

// The format's date separator and decimal sign, as single characters, in
// place of the program's; the language of the list. A malformed separator
// attribute raises platform::TConversionError.
dictionary::TOutputSettings OutputSettingsOf(pugi::xml_node format);

// The `level` attribute of a format: how many of the innermost control-break
// levels it hides (0 when missing).
int FormatLevel(pugi::xml_node format);

// Page 1 context of a list for an output with a format: date of listing,
// firm, remark, period (dates with the format's date separator), record
// count and list ID.
formats::TPageContext MakePageContext(const TOpenList &list, pugi::xml_node format,
                                      const dictionary::TOutputSettings &settings);

// Group headers, item runs and subtotals of the whole list, expanded down to
// the level the format shows, read through set. A format level beyond the
// list's levels shows level 0 only, so the plan never reaches for a level the
// list lacks.
formats::TOutputPlan BuildOutputPlan(const TOpenList &list, TReadSet &set, int formatLevel);

class TOutputJob {
public:
    // Prepares an output of list with a copy of format; raises before
    // anything runs when the format cannot be used (a malformed separator)
    // or the list cannot be read.
    TOutputJob(const TOpenList &list, const platform::TXmlDocument &format);

    pugi::xml_node FormatRoot() const { return Format.Root(); }
    // Another read set over the list, for a further thread of the output.
    std::unique_ptr<TReadSet> NewReadSet() const;

    const TOpenList &List;
    const platform::TXmlDocument Format;
    const dictionary::TOutputSettings Settings;
    const int Level;                             // the format's level
    const formats::TPageContext Context;
    const std::vector<std::string> ClassNames;   // row names of statistics lists
    std::unique_ptr<TReadSet> ReadSet;
    const formats::TOutputPlan Plan;
};

}  // namespace document
