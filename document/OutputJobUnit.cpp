/*
 * Prepares one output of an open list from a copy of its format. The format's one-character date
 * separator and decimal sign replace the program's settings, and those settings then date the
 * page-1 context. ExpandLevel walks the control-break levels into an output plan, from the top
 * down to the level the format shows, reading through the job's own read set. TOutputJob's members
 * are built in declaration order: Format before Settings and Level, and ReadSet before Plan,
 * because each of these reads the one before it.
 */
#include "document/OutputJobUnit.h"

#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "formats/ListFormatModuleUnit.h"

#include <algorithm>
#include <cstdint>

namespace document {

namespace {

// One character of the format, as the formatting helpers write it; an empty
// or non-ASCII value keeps the program's.
char FormatCharacter(pugi::xml_node format, const char *attribute, char program)
{
    const std::string text = formats::SeparatorText(platform::AttributeText(format, attribute));
    // Only a one-byte text is taken. Empty text or a multi-byte UTF-8 character keeps the
    // program's character, which WithFormatDateSeparator then swaps in the finished text.
    return text.size() == 1 ? text[0] : program;
}

// The format's date separator in place of the one the text was made with; a
// separator outside ASCII is put in here.
std::string WithFormatDateSeparator(const std::string &text, pugi::xml_node format, char madeWith)
{
    return formats::ReplaceSeparator(text, madeWith, formats::SeparatorText(platform::AttributeText(format, "dateseparator")));
}

// Recursive. For each entry first..first+count-1 of level, it adds a header, the member range of
// that entry one level down, then a subtotal; at stopLevel it adds one item run. Example with
// stopLevel 1, where level-0 entries 1 and 2 hold members 1..3 and 4..5: header 1, items(1,3),
// subtotal 1, header 2, items(4,2), subtotal 2.
void ExpandLevel(const TOpenList &list, TReadSet &set, int level, std::int32_t first, std::int32_t count, int stopLevel,
                 formats::TOutputPlan &plan)
{
    if (level == stopLevel) {
        plan.AddItems(first, count, level);
        return;
    }
    const model::TControlBreak &group = *set.ControlBreaks[std::size_t(level)];
    for (std::int32_t j = 0; j < count; ++j) {
        list.ReadBreakRecord(set, level, first + j);
        // The inner expansion reads this level's object again: keep the range.
        const std::int32_t innerFirst = group.First, innerCount = group.Last - group.First + 1;
        // Last may equal First-1, which ReadBreakRecord accepts, giving an empty inner run.
        plan.AddGroupHeader(first + j, level);
        ExpandLevel(list, set, level + 1, innerFirst, innerCount, stopLevel, plan);
        plan.AddSubtotal(first + j, level);
    }
}

std::vector<std::string> ClassNamesOf(const TOpenList &list)
{
    std::vector<std::string> names;
    // Name i belongs to record number i+1, which TListValues asks for with its 1-based
    // CurrentRecordNumber.
    const pugi::xml_node classes = list.Modules().ListType.ListType.Document().child("listtype").child("classes");
    for (pugi::xml_node c : platform::ElementChildren(classes)) names.push_back(platform::AttributeText(c, "name"));
    return names;
}

}  // namespace

dictionary::TOutputSettings OutputSettingsOf(pugi::xml_node format)
{
    dictionary::TOutputSettings settings = dictionary::ProgramSettings();
    settings.DateSeparator = FormatCharacter(format, "dateseparator", settings.DateSeparator);
    settings.DecimalSeparator = FormatCharacter(format, "decimalsign", settings.DecimalSeparator);
    return settings;
}

int FormatLevel(pugi::xml_node format) { return formats::IntegerAttribute(format, "level", 0); }

formats::TPageContext MakePageContext(const TOpenList &list, pugi::xml_node format,
                                      const dictionary::TOutputSettings &settings)
{
    const pugi::xml_node generation = list.Modules().ListGeneration.ListGeneration.Document().child("listgeneration");
    // The date texts below are formatted with this character, so it is the one each replacement
    // looks for.
    const char madeWith = settings.DateSeparator;
    formats::TPageContext context;
    context.PageNumber = 1;
    context.DateText = WithFormatDateSeparator(dictionary::FormatDateAndTime(list.Header.GenerationTime, settings), format, madeWith);
    context.Firm = list.SystemName;
    context.Remark = list.Remark;
    // The days are joined after the separator is put in, so a hyphen used as
    // date separator never reaches the joint.
    context.PeriodText = WithFormatDateSeparator(dictionary::FormatDate(list.Header.PeriodFirst, settings), format, madeWith) +
                         " - " +
                         WithFormatDateSeparator(dictionary::FormatDate(list.Header.PeriodLast, settings), format, madeWith);
    context.PageCount = "1";
    context.RecordCount = std::to_string(list.Header.RecordCount);
    context.ListId = platform::AttributeText(generation, "listID");
    return context;
}

formats::TOutputPlan BuildOutputPlan(const TOpenList &list, TReadSet &set, int formatLevel)
{
    formats::TOutputPlan plan;
    const int levels = list.LevelCount();
    if (levels == 0) {
        plan.AddItems(1, list.Header.RecordCount, 0);
    } else {
        // In 64 bits: a format may give any level, INT_MIN too.
        const int stopLevel = int(std::clamp<std::int64_t>(std::int64_t(levels) - formatLevel, 0, levels));
        // Example with 3 levels: format level 1 gives stop 2, so the summary entries of level 2
        // become the rows; level 0 or below gives stop 3, the item records; level 3 or more gives
        // stop 0, the level-0 entries alone.
        ExpandLevel(list, set, 0, 1, set.ControlBreaks[0]->RecNo, stopLevel, plan);
    }
    plan.AddEnd();
    plan.Rewind();
    return plan;
}

TOutputJob::TOutputJob(const TOpenList &list, const platform::TXmlDocument &format)
    : List(list), Format(format), Settings(OutputSettingsOf(Format.Root())), Level(FormatLevel(Format.Root())),
      Context(MakePageContext(list, Format.Root(), Settings)), ClassNames(ClassNamesOf(list)),
      ReadSet(list.HasRecords() ? list.NewReadSet() : std::make_unique<TReadSet>()),
      Plan(BuildOutputPlan(list, *ReadSet, Level))
{
}

std::unique_ptr<TReadSet> TOutputJob::NewReadSet() const
{
    // An empty list keeps no streams open, so it gets an empty read set, as in the constructor.
    return List.HasRecords() ? List.NewReadSet() : std::make_unique<TReadSet>();
}

}  // namespace document
