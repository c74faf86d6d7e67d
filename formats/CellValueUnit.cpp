/*
 * Turns a format cell into its text in two steps. ResolveCellSource classifies an element by its
 * own name and the names of its parent and grandparent. CellValue then asks the matching provider
 * of a TValueProviders for the text, and gives MissingValueText when that provider is empty.
 * FillPlaceholder merges a value into a cell's fixed text, and ReplaceSeparator and ReplaceEvery
 * swap one character for a text.
 */
#include "formats/CellValueUnit.h"

#include "dictionary/LanguageUnit.h"
#include "formats/FormatGeometryUnit.h"
#include "model/CounterNamesUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <algorithm>

namespace formats {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// An empty std::function means no provider is installed, as in previews, so the cell shows
// MissingValueText instead of a call.
std::string Ask(const std::function<std::string(const std::string &)> &provider, const std::string &name)
{
    return provider ? provider(name) : MissingValueText;
}

std::string Ask(const std::function<std::string(int, const std::string &)> &provider, int level,
                const std::string &name)
{
    return provider ? provider(level, name) : MissingValueText;
}

// Parses what follows the prefix, so "subtotal_2" with prefix "subtotal_" gives level 2.
int LevelAfter(std::string_view bandName, std::string_view prefix)
{
    return platform::TextToInteger(bandName.substr(prefix.size()));
}

// Stands for a literal "%" while the placeholder is looked for.
constexpr char PercentMarker = '\x01';

}  // namespace

TCellSource ResolveCellSource(pugi::xml_node element) { return ResolveCellSource(element, dictionary::LanguageIndex()); }

// The tests run in this order and the first match wins, so a leaf under "item" is an item cell
// even when another rule would fit. Control-break cells need not be leaves. Subtotal and total
// cells must be leaves and may sit one group deep; the band name then comes from the grandparent,
// so a counter cell in an "S_" group of "subtotal_1" is Subtotal level 1. A counter cell name
// outside a header falls back to Item, and anything else is None.
TCellSource ResolveCellSource(pugi::xml_node element, int language)
{
    using TKind = TCellSource::TKind;
    const std::string name = element.name();
    const std::string_view parent = element.parent().name();
    const std::string_view grandparent = element.parent().parent().name();
    const bool leaf = !platform::HasElementChildren(element);

    // Its text in the current language: the whole "a|b" text would show every
    // language at once.
    if (name == "inserted")
        return {TKind::Fixed, 0, TranslatedFixText(element, language)};
    if ((parent == "item" || grandparent == "item") && leaf) return {TKind::Item, 0, name};
    if (StartsWith(parent, "controlbreak_")) return {TKind::ControlBreak, LevelAfter(parent, "controlbreak_"), name};
    if ((StartsWith(parent, "subtotal_") || StartsWith(grandparent, "subtotal_")) && leaf && name != "subtotalname") {
        const std::string_view band = StartsWith(parent, "subtotal_") ? parent : grandparent;
        return {TKind::Subtotal, LevelAfter(band, "subtotal_"), name};
    }
    if ((parent == "total" || grandparent == "total") && leaf && name != "totalname") return {TKind::Total, 0, name};
    if (model::ContainsCounterCellName(name) && grandparent != "header") return {TKind::Item, 0, name};
    return {};
}

std::string CellValue(const TCellSource &source, const TValueProviders &providers)
{
    using TKind = TCellSource::TKind;
    switch (source.Kind) {
    case TKind::None: return "";
    case TKind::Fixed: return source.Name;
    case TKind::Item: return Ask(providers.Item, source.Name);
    case TKind::ControlBreak: return Ask(providers.ControlBreak, source.Level, source.Name);
    case TKind::Subtotal: return Ask(providers.Subtotal, source.Level, source.Name);
    case TKind::Total: return Ask(providers.Total, source.Name);
    }
    // Reached only for a Kind outside the enumerators; it gives the same empty text as None.
    return "";
}

std::string GetCellValue(pugi::xml_node element, const TValueProviders &providers)
{
    return CellValue(ResolveCellSource(element), providers);
}

std::string FillPlaceholder(std::string_view fixedText, std::string_view value)
{
    if (fixedText.empty()) return std::string(value);   // most data cells
    std::string text(fixedText);
    // Only the first "%%" is hidden behind PercentMarker, so the following search finds the
    // placeholder and not half of the escape; the marker turns back into "%" at the end.
    if (const std::size_t escaped = text.find("%%"); escaped != std::string::npos)
        text = text.substr(0, escaped) + PercentMarker + text.substr(escaped + 2, 255);
    std::string result;
    // "Page: %" with "3" gives "Page: 3"; "100%% of %" with "x" becomes "100<marker> of %", then
    // "100<marker> of x", then "100% of x".
    if (const std::size_t place = text.find('%'); place != std::string::npos)
        result = value.empty() ? std::string() : text.substr(0, place) + std::string(value) + text.substr(place + 1);
    else
        result = value.empty() ? text : std::string(value);
    std::replace(result.begin(), result.end(), PercentMarker, '%');
    return result;
}

std::string ReplaceSeparator(std::string text, char from, std::string_view to)
{
    // A NUL from or an empty to leaves the text as it is, so an unset separator never deletes
    // characters.
    if (to.empty() || from == '\0') return text;
    return ReplaceEvery(text, from, to);
}

std::string ReplaceEvery(std::string_view text, char from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c == from)
            result += to;
        else
            result += c;
    }
    return result;
}

}  // namespace formats
