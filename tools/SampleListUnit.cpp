/*
 * Writes sample list files: a generation XML document describing the list type, columns, break
 * levels, selection conditions and formats, followed by a stream of pseudo-random telephone calls
 * passed to TListFileWriter. WriteSampleList chooses one of the fixed samples. Each sample builds
 * its document with AppendGeneration, AppendCondition and AppendCriterion, then runs
 * CompleteGenerationDocuments and AppendDefaultFormats in that order, because the formats are
 * built from children that AppendGeneration does not create. Calls come from MakeCalls with a
 * fixed seed, so every run gives the same content. They are then re-sorted by the break key before
 * writing. WriteGeneratedDetailedList makes benchmark lists of any size and assigns records to
 * extensions in order, so its input arrives already grouped.
 */
#include "tools/SampleListUnit.h"

#include "tools/ListFileWriterUnit.h"
#include "tools/ShippedDocumentsUnit.h"

#include "dictionary/LanguageUnit.h"
#include "formats/ListFormatModuleUnit.h"
#include "model/ListFieldsModuleUnit.h"
#include "model/ListTypeModuleUnit.h"
#include "model/TarvilexDataModuleUnit.h"

#include <filesystem>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace tools {

namespace {

// Prefix of every error message thrown here.
constexpr const char *UnitName = "SampleListUnit: ";

// splitmix64: tiny, fast and the same on every platform (the standard
// distributions are not).
class TSampleRandom {
public:
    // The seed is the initial state, so equal seeds give equal sequences.
    explicit TSampleRandom(std::uint64_t seed) : State(seed) {}
    std::uint64_t Next()
    {
        // Each call advances the state by a fixed increment and scrambles the result with
        // xor-shifts and multiplications; all arithmetic wraps modulo 2^64.
        std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Returns a value in [0, n); n must be positive, since n of 0 divides by zero.
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    // For example, Chance(10) is true when Below(100) draws 0 to 9.
    bool Chance(int percent) { return Below(100) < percent; }
    // Leading zeros are allowed, and a count of 0 gives an empty string.
    std::string Digits(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) text += char('0' + Below(10));
        return text;
    }

private:
    std::uint64_t State;
};

struct TPerson {
    const char *Extension, *Name, *CostCentre, *CostCentreEnglish, *Pin;
};

// Grouped by cost centre in the producing system's sort order; the index in
// this table is the sort key of the break levels.
const TPerson Persons[] = {
    {"201", "Kovács Péter", "Értékesítés", "Sales", "4711"},
    {"202", "Szabó Éva", "Értékesítés", "Sales", "5120"},
    {"203", "Horváth Gábor", "Értékesítés", "Sales", "6034"},
    {"204", "Kiss Júlia", "Értékesítés", "Sales", "7245"},
    {"401", "Nagy Zoltán", "Műszaki osztály", "Engineering", "1357"},
    {"402", "Németh Ákos", "Műszaki osztály", "Engineering", "2468"},
    {"403", "Farkas Réka", "Műszaki osztály", "Engineering", "3579"},
    {"404", "Lakatos Győző", "Műszaki osztály", "Engineering", "4680"},
    {"301", "Tóth Ildikó", "Pénzügy", "Finance", "8123"},
    {"302", "Varga László", "Pénzügy", "Finance", "9234"},
    {"303", "Molnár Erzsébet", "Pénzügy", "Finance", "1045"},
    {"501", "Takács Enikő", "Raktár és logisztika", "Logistics", "2156"},
    {"502", "Juhász Ferenc", "Raktár és logisztika", "Logistics", "3267"},
    {"503", "Mészáros Ágnes", "Raktár és logisztika", "Logistics", "4378"},
    {"504", "Oláh Imre", "Raktár és logisztika", "Logistics", "5489"},
    {"101", "Balogh Tünde", "Ügyvezetés", "Management", "6590"},
    {"102", "Papp Ödön", "Ügyvezetés", "Management", "7601"},
};
// PersonWeights is declared with this size, so an extra weight fails to compile, while a missing
// one defaults to 0 and WeightedPick never picks that person.
constexpr int PersonCount = int(std::size(Persons));
// How often each person telephones, relative to the others.
constexpr int PersonWeights[PersonCount] = {9, 8, 8, 7, 5, 5, 4, 4, 4, 3, 3, 6, 5, 5, 4, 7, 6};

struct TTariffZone {
    const char *Name;
    // Budapest is 0, domestic and mobile are 1, and the international zones are 2; MakeCall copies
    // this into ZoneIndex.
    int Summarized;          // slot of the summarized zone
    int ImpulsesPerMinute;
    // Relative frequency among the zones; the five weights sum to 100.
    int Weight;
    // Unused slots are null, and MakeCall counts only the leading non-null entries.
    const char *Prefixes[6];
};
// NumberDigits runs parallel to this table, so both must gain or lose rows together.
const TTariffZone TariffZones[] = {
    {"Budapest", 0, 1, 45, {"2", "3", "4"}},
    {"Belföld", 1, 2, 20, {"0622", "0624", "0646", "0652", "0662", "0696"}},
    {"Mobil", 1, 3, 25, {"0620", "0630", "0670"}},
    {"Európa", 2, 6, 7, {"0043", "0049", "0044", "00420", "00421", "0033"}},
    {"Tengerentúl", 2, 10, 3, {"001", "0086", "0061"}},
};
// Digits after the prefix, per tariff zone.
constexpr int NumberDigits[] = {6, 6, 7, 8, 9};

// For example, 3 impulses cost 29.25 here and 28.50 at the read-in rate.
constexpr double CostPerImpulse = 9.75;
constexpr double ReadInCostPerImpulse = 9.5;

// Call classes of the statistics sample, in row order.
enum : int { ccOfficial = 1, ccPrivate = 2, ccIncoming = 3, ccInner = 4 };

struct TSampleCall {
    // Index into Persons, not an extension number.
    int Person = 0;
    int Day = 1;             // of March 2013
    int Time = 0;            // seconds since midnight
    bool Incoming = false, Inner = false, Private = false;
    // Trunk is empty for inner calls, Pin is set only for private calls, and Account is set only
    // for some official Sales calls.
    std::string Trunk, Number, Zone, Pin, Account;
    int CallClass = ccOfficial;
    // MakeCall sets only Duration and RingTime for incoming and inner calls; ChargeCall fills the
    // charge fields for outgoing external calls.
    TCallCounters Counters;
};

// Working days of March 2013 (15 March is a holiday).
const int WorkDays[] = {1, 4, 5, 6, 7, 8, 11, 12, 13, 14, 18, 19, 20, 21, 22, 25, 26, 27, 28, 29};

// Sums the weights, draws pick in [0, total) and subtracts the weights in order until pick goes
// negative. With the zone weights {45, 20, 25, 7, 3}, a pick of 70 becomes 25, then 5, then -20,
// which gives index 2. The total must be positive, or Below divides by zero.
template <class T, std::size_t N>
int WeightedPick(TSampleRandom &random, const T (&weights)[N], int (*weightOf)(const T &))
{
    int total = 0;
    for (const T &w : weights) total += weightOf(w);
    int pick = random.Below(total);
    for (std::size_t i = 0; i < N; ++i) {
        pick -= weightOf(weights[i]);
        if (pick < 0) return int(i);
    }
    // Reached only if the loop never returns, which a positive total prevents.
    return int(N) - 1;
}

// PersonWeights holds plain ints, so each element is its own weight.
int PersonWeight(const int &w) { return w; }
int ZoneWeight(const TTariffZone &z) { return z.Weight; }

// Rounds the duration up to whole minutes. For example, 61 seconds gives CalcDur 120; at 1 impulse
// per minute that is 2 impulses, Cost 19.5 and ReadInCost 19.0.
void ChargeCall(TSampleCall &call, int impulsesPerMinute)
{
    TCallCounters &c = call.Counters;
    c.CalcDur = (c.Duration + 59) / 60 * 60;
    c.Impulse = c.CalcDur / 60 * impulsesPerMinute;
    c.Cost = c.Impulse * CostPerImpulse;
    c.ReadInCost = c.Impulse * ReadInCostPerImpulse;
}

// Every draw happens in a fixed order, so adding, removing or reordering a draw changes every
// later call made from the same seed.
TSampleCall MakeCall(TSampleRandom &random, int person)
{
    TSampleCall call;
    call.Person = person;
    call.Day = WorkDays[random.Below(int(std::size(WorkDays)))];
    // Times range from 27000 s (7:30:00) to 62999 s (17:29:59).
    call.Time = 7 * 3600 + 1800 + random.Below(10 * 3600);
    TCallCounters &c = call.Counters;
    c.RingTime = 2 + random.Below(24);
    // 10% of calls last 300 to 1799 s; the rest last 8 to 297 s.
    c.Duration = random.Chance(10) ? 300 + random.Below(1500) : 8 + random.Below(290);
    // Draws 0 to 27 are incoming (28%), 28 to 37 are inner (10%), and the rest are outgoing
    // external calls.
    const int kind = random.Below(100);
    if (kind < 28) {
        call.Incoming = true;
        call.CallClass = ccIncoming;
        call.Trunk = "0" + std::to_string(1 + random.Below(6));
        call.Zone = "Bejövő";
        // 12% of incoming calls have no caller number; the others get "06", then "30" or "1", then
        // seven digits.
        call.Number = random.Chance(12) ? std::string() : "06" + std::string(random.Chance(50) ? "30" : "1") + random.Digits(7);
    } else if (kind < 38) {
        call.Inner = true;
        call.CallClass = ccInner;
        call.Zone = "Belső";
        // Draws from the 16 other persons and skips the caller's own index: for person 3, a draw
        // of 3 becomes 4.
        int other = random.Below(PersonCount - 1);
        if (other >= person) ++other;
        call.Number = Persons[other].Extension;
        // Replaces the duration drawn above; that earlier draw still happens, so the random
        // sequence stays aligned.
        c.Duration = 5 + random.Below(240);
    } else {
        const int z = WeightedPick(random, TariffZones, ZoneWeight);
        const TTariffZone &zone = TariffZones[z];
        // Budapest has 3 prefixes, so Below(3) below picks among them.
        int prefixes = 0;
        while (prefixes < 6 && zone.Prefixes[prefixes]) ++prefixes;
        call.Trunk = "0" + std::to_string(1 + random.Below(4));
        call.Zone = zone.Name;
        // The number is a prefix of the zone followed by that zone's digit count from
        // NumberDigits.
        call.Number = zone.Prefixes[random.Below(prefixes)] + random.Digits(NumberDigits[z]);
        c.ZoneIndex = zone.Summarized;
        // 7% of external calls are private, and only those carry the caller's PIN.
        call.Private = random.Chance(7);
        call.CallClass = call.Private ? ccPrivate : ccOfficial;
        if (call.Private) call.Pin = Persons[person].Pin;
        // A quarter of official Sales calls get an account code, split 60/40 between the two
        // codes.
        if (!call.Private && std::string_view(Persons[person].CostCentreEnglish) == "Sales" && random.Chance(25))
            call.Account = random.Chance(60) ? "P-2013-014" : "P-2013-022";
        ChargeCall(call, zone.ImpulsesPerMinute);
    }
    return call;
}

// A month of calls as the exchange logged them, in time order.
std::vector<TSampleCall> MakeCalls(int count, std::uint64_t seed)
{
    TSampleRandom random(seed);
    std::vector<TSampleCall> calls;
    calls.reserve(std::size_t(count));
    // The person is drawn before MakeCall's own draws, all from one generator, so count and seed
    // fully determine the list.
    for (int i = 0; i < count; ++i) calls.push_back(MakeCall(random, WeightedPick(random, PersonWeights, PersonWeight)));
    // The stable sort keeps generation order among calls with the same day and time.
    std::stable_sort(calls.begin(), calls.end(), [](const TSampleCall &a, const TSampleCall &b) {
        return std::pair(a.Day, a.Time) < std::pair(b.Day, b.Time);
    });
    return calls;
}

std::string TwoDigits(int value)
{
    // Keeps only the last two digits: 7 gives "07" and 123 gives "23".
    return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10);
}

std::string MoneyText(double value)
{
    char buffer[32];
    // to_chars ignores the locale, so the decimal separator is always a point: 19.5 gives "19.50".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

// Maps a column id to its text. An unknown id throws, so every column a sample lists must be
// handled here. For example, STRDATETIME on day 5 at 45296 s gives "20130305123456".
std::string ColumnValue(const TSampleCall &call, std::string_view id, bool english)
{
    const TPerson &person = Persons[call.Person];
    const TCallCounters &c = call.Counters;
    const std::string date = "201303" + TwoDigits(call.Day);
    if (id == "STRDATE") return date;
    if (id == "ITIME") return std::to_string(call.Time);
    if (id == "STRDATETIME")
        return date + TwoDigits(call.Time / 3600) + TwoDigits(call.Time / 60 % 60) + TwoDigits(call.Time % 60);
    if (id == "EXTENSION") return person.Extension;
    if (id == "NAME") return person.Name;
    if (id == "COSTCENTER") return english ? person.CostCentreEnglish : person.CostCentre;
    if (id == "TRUNK") return call.Trunk;
    if (id == "NUMBER") return call.Number;
    if (id == "ZONE") return call.Zone;
    if (id == "SUMMARIZEDZONE") return std::to_string(c.ZoneIndex);
    if (id == "DURATION") return std::to_string(c.Duration);
    if (id == "CALCDUR") return std::to_string(c.CalcDur);
    if (id == "RINGTIME") return std::to_string(c.RingTime);
    if (id == "IMPULSE") return std::to_string(c.Impulse);
    // PRICE and COST both give the same Cost value, as do the two read-in ids.
    if (id == "PRICE" || id == "COST") return MoneyText(c.Cost);
    if (id == "READINPRICE" || id == "READINCOST") return MoneyText(c.ReadInCost);
    if (id == "INCOMING") return call.Incoming ? "1" : "0";
    if (id == "INNERCALL") return call.Inner ? "1" : "0";
    if (id == "PRIVATECALL") return call.Private ? "1" : "0";
    if (id == "PINCODE") return call.Pin;
    if (id == "ACCOUNTCODE") return call.Account;
    if (id == "CALLCLASS") return std::to_string(call.CallClass);
    throw TListWriterError(std::string(UnitName) + "No sample values for the column " + std::string(id) + "!");
}

// --- the generation document -------------------------------------------

struct TGenerationValues {
    // Only the summary sample sets 1, and it also writes English cost-centre names.
    int Language = 0;
    std::string SystemName, ListId, ListFileName;
    std::string Kind, Title;
    std::vector<std::string> Columns;
    // Each inner vector holds the key columns of one break level; an empty Levels writes no
    // controlbreaks element.
    std::vector<std::vector<std::string>> Levels;   // key ids per level, outermost first
};

void AppendColumns(pugi::xml_node parent, const std::vector<std::string> &ids, bool withVisible)
{
    for (const std::string &id : ids) {
        pugi::xml_node column = parent.append_child("column");
        column.append_attribute("id") = id.c_str();
        // Break keys carry visible="True", while plain list columns do not.
        if (withVisible) column.append_attribute("visible") = "True";
    }
}

// The generation has fixed attributes plus the per-list ones. A listtype holding listfilename
// wraps an inner listtype that holds type, title, columns and any control breaks.
pugi::xml_node AppendGeneration(pugi::xml_document &document, const TGenerationValues &v)
{
    pugi::xml_node generation = document.append_child("listgeneration");
    const std::pair<const char *, std::string> attributes[] = {
        {"userdir", "C:\\TARVILEX\\USERS\\ADMIN"},
        {"systemname", v.SystemName},
        {"language", std::to_string(v.Language)},
        {"listID", v.ListId},
        {"user", "ADMIN"},
        {"dateofgeneration", "2013-04-01 06:30:00"},
        {"system", "TVX-0042-7731"},
        {"createtime", "2012-11-15 09:12:44"},
        {"host", "TARVILEX-SRV"},
        {"HDID", "904347112"},
    };
    // pugixml copies attribute values, so the temporaries in the array may go out of scope
    // afterwards.
    for (const auto &[name, value] : attributes) generation.append_attribute(name) = value.c_str();

    pugi::xml_node outer = generation.append_child("listtype");
    outer.append_attribute("listfilename") = v.ListFileName.c_str();
    pugi::xml_node listType = outer.append_child("listtype");
    listType.append_attribute("type") = v.Kind.c_str();
    listType.append_attribute("title") = v.Title.c_str();
    AppendColumns(listType.append_child("columns"), v.Columns, false);
    if (!v.Levels.empty()) {
        pugi::xml_node breaks = listType.append_child("controlbreaks");
        for (const auto &keys : v.Levels) AppendColumns(breaks.append_child("controlbreak"), keys, true);
    }
    return generation;
}

using TItem = std::vector<std::pair<const char *, std::string>>;

void AppendCriterion(pugi::xml_node variant, const char *id, bool selected, const std::vector<TItem> &items)
{
    pugi::xml_node criterion = variant.append_child("criterion");
    criterion.append_attribute("id") = id;
    criterion.append_attribute("selected") = selected ? "True" : "False";
    for (const TItem &item : items) {
        pugi::xml_node node = criterion.append_child("item");
        // Each TItem becomes one item element, with its attributes in the given order.
        for (const auto &[name, value] : item) node.append_attribute(name) = value.c_str();
    }
}

// The term of every sample: the whole previous month of the generation day.
pugi::xml_node AppendCondition(pugi::xml_node generation, const char *name)
{
    // A new conditions element is added on every call, so call this once per generation.
    pugi::xml_node condition = generation.append_child("conditions").append_child("listcondition");
    condition.append_attribute("name") = name;
    condition.append_attribute("startdate") = "0/-1/1";
    condition.append_attribute("enddate") = "0/-1/31";
    return condition.append_child("variants");
}

// Adds one item per run of equal names, so it relies on Persons being grouped by cost centre. The
// table gives 5 items.
std::vector<TItem> CostCentreItems(bool english)
{
    std::vector<TItem> items;
    for (const TPerson &p : Persons) {
        const std::string name = english ? p.CostCentreEnglish : p.CostCentre;
        if (items.empty() || items.back().front().second != name) items.push_back({{"name", name}});
    }
    return items;
}

// One item per person, 17 in table order.
std::vector<TItem> ExtensionItems()
{
    std::vector<TItem> items;
    for (const TPerson &p : Persons) items.push_back({{"id", p.Extension}});
    return items;
}

// The control-break panel of the main window for the detailed sample at full
// depth; the record grid's columns fit their texts.
void AppendScreenFormat(pugi::xml_node generation)
{
    // AppendDefaultFormats finds this formats element and adds to it instead of creating a second
    // one.
    pugi::xml_node format = generation.append_child("formats").append_child("format").append_child("listformat");
    format.append_attribute("name") = "";
    format.append_attribute("formattype") = "screen";
    format.append_attribute("language") = "0";
    pugi::xml_node depth = format.append_child("_2");
    depth.append_attribute("controlbreakwidth") = "330";
    pugi::xml_node level0 = depth.append_child("controlbreak0");
    level0.append_child("column0").append_attribute("width") = "160";
    pugi::xml_node level1 = depth.append_child("controlbreak1");
    level1.append_child("column0").append_attribute("width") = "50";
    level1.append_child("column1").append_attribute("width") = "140";
}

// A list of the producing system carries its formats: a print, a CSV and an
// Excel format, each the default one of its kind for the whole list, named in
// both languages. Built with a copy of the shipped dictionary, so that the
// shipped file itself is never written.
void AppendDefaultFormats(pugi::xml_node generation, const std::string &dataFolder)
{
    // The process id in the name keeps concurrent runs from sharing one copy of the dictionary.
    const std::filesystem::path dictionary =
        std::filesystem::temp_directory_path() / ("tarvilex-sample-words-" + std::to_string(::getpid()) + ".XML");
    // A file left behind under the same name is overwritten.
    std::filesystem::copy_file(std::filesystem::path(dataFolder) / "Language.XML", dictionary,
                               std::filesystem::copy_options::overwrite_existing);
    {
        dictionary::TLanguageModule words(dictionary.string(), "");
        model::TTarvilexDataModule schema("");
        model::TListFieldsModule fields(schema, "");
        model::TListTypeModule listType;
        // Reads the datamodule and listfields children, which AppendGeneration does not create, so
        // CompleteGenerationDocuments must run first.
        schema.TarvilexData.LoadFromText(platform::ElementXml(generation.child("datamodule").child("tarvilexdata")));
        fields.ListFields.LoadFromText(platform::ElementXml(generation.child("listfields").child("fields")));
        listType.ListType.LoadFromText(platform::ElementXml(generation.child("listtype").child("listtype")));
        formats::TListFormatModule format(listType, fields, words);
        format.SetListFileName(platform::AttributeText(generation.child("listtype"), "listfilename"));
        pugi::xml_node carried = generation.child("formats");
        if (!carried) carried = generation.append_child("formats");
        const struct {
            const char *Type, *Name, *Id;
        } kinds[] = {
            {"normal", "Nyomtatási formátum|Print format", "{5B0E4C1A-2F77-4D0B-9C3E-6A1D8E2F4B01}"},
            {"csv", "CSV formátum|CSV format", "{5B0E4C1A-2F77-4D0B-9C3E-6A1D8E2F4B02}"},
            {"excel", "Excel formátum|Excel format", "{5B0E4C1A-2F77-4D0B-9C3E-6A1D8E2F4B03}"},
        };
        // Each kind sets the format type, resets the level and rebuilds level 0, then a copy of
        // the root is appended, so the next rebuild leaves entries already added unchanged.
        for (const auto &kind : kinds) {
            format.SetFormatType(kind.Type);
            format.ResetLevel();
            format.BuildDefaultFormat(0);
            // The name holds a Hungarian and an English text separated by "|", the same pattern
            // the titles use.
            format.Root().attribute("name").set_value(kind.Name);
            pugi::xml_node entry = carried.append_child("format");
            entry.append_attribute("formatfilename") = kind.Id;
            entry.append_copy(format.Root());
        }
    }
    std::filesystem::remove(dictionary);
}

// The header's March 2013 term and generation time match the previous-month condition and the
// dateofgeneration attribute.
TListHeader SampleHeader(const std::string &firstText, const std::string &remark)
{
    TListHeader header;
    header.GenerationTime = ParseIsoDateTime("2013-04-01 06:30:00");
    header.FirstDay = ParseIsoDateTime("2013-03-01");
    header.LastDay = ParseIsoDateTime("2013-03-31");
    header.FirstText = firstText;
    header.Remark = remark;
    return header;
}

void WriteCalls(TListFileWriter &writer, const std::vector<TSampleCall> &calls, bool english)
{
    // One value slot per writer column, refilled for each call in the writer's column order.
    std::vector<std::string> values(writer.Columns().size());
    for (const TSampleCall &call : calls) {
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = ColumnValue(call, writer.Columns()[i], english);
        writer.AddCall(values, call.Counters);
    }
}

const std::vector<std::string> DetailedColumns = {
    "STRDATE", "ITIME", "EXTENSION", "NAME", "COSTCENTER", "TRUNK", "NUMBER", "ZONE", "DURATION", "CALCDUR",
    "RINGTIME", "IMPULSE", "PRICE", "READINPRICE", "INCOMING", "INNERCALL", "PRIVATECALL", "PINCODE", "ACCOUNTCODE"};

// With empty set, the only criterion selects extension 999, which no person has, and no calls are
// written.
void WriteDetailedSample(const std::string &fileName, const std::string &dataFolder, bool empty)
{
    TGenerationValues v;
    v.SystemName = "Példa Kereskedelmi Kft.";
    v.Kind = "detailed";
    v.Columns = DetailedColumns;
    pugi::xml_document document;
    pugi::xml_node generation;
    if (empty) {
        v.ListId = "{3C0B5E7A-91D4-4F2B-A8E6-5D17C2F09B44}";
        v.ListFileName = "Recepció hívásai";
        v.Title = "Recepció hívásai|Calls of the reception";
        v.Levels = {{"COSTCENTER"}};
        generation = AppendGeneration(document, v);
        pugi::xml_node variant = AppendCondition(generation, "Recepció|Reception").append_child("variant");
        AppendCriterion(variant, "EXTENSION", true, {{{"id", "999"}}});
    } else {
        v.ListId = "{6F1C2A9E-3B7D-4E52-9A0C-81D4F2B6E731}";
        v.ListFileName = "Részletes hívásliszta költséghelyenként";
        v.Title = "Részletes hívásliszta|Detailed call list";
        v.Levels = {{"COSTCENTER"}, {"EXTENSION", "NAME"}};
        generation = AppendGeneration(document, v);
        // Only the full detailed sample gets the screen format, whose panel covers both break
        // levels.
        AppendScreenFormat(generation);
        pugi::xml_node variants = AppendCondition(generation, "Márciusi hívások költséghelyenként|Calls of March by cost centre");
        pugi::xml_node first = variants.append_child("variant");
        AppendCriterion(first, "COSTCENTER", true, CostCentreItems(false));
        AppendCriterion(first, "TRUNK", false, {{{"id", "09"}}, {{"id", "10"}}});
        AppendCriterion(first, "DURATION", true, {{{"lowerlimit", "0:00:05"}, {"upperlimit", "9:59:59"}}});
        pugi::xml_node second = variants.append_child("variant");
        AppendCriterion(second, "EXTENSION", true, {{{"id", "101"}}, {{"id", "102"}}});
        AppendCriterion(second, "INCOMING", true, {{{"value", "True"}}});
    }
    // Completion must come before AppendDefaultFormats, which reads the children it adds.
    CompleteGenerationDocuments(generation, dataFolder);
    AppendDefaultFormats(generation, dataFolder);

    TListFileWriter writer(fileName,
                           SampleHeader(v.ListFileName, empty ? "Nem volt hívás a recepcióról." : "Márciusi hívások – próbalista"),
                           generation);
    if (!empty) {
        std::vector<TSampleCall> calls = MakeCalls(2000, 20130401);
        // Persons are grouped by cost centre in sort order, so sorting by person index gives
        // COSTCENTER then EXTENSION breaks. Because the sort is stable, each person's calls stay
        // in time order.
        std::stable_sort(calls.begin(), calls.end(),
                         [](const TSampleCall &a, const TSampleCall &b) { return a.Person < b.Person; });
        WriteCalls(writer, calls, false);
    }
    writer.Finish();
}

void WriteSummarySample(const std::string &fileName, const std::string &dataFolder)
{
    TGenerationValues v;
    v.Language = 1;
    v.SystemName = "Example Trading Ltd.";
    v.ListId = "{A4E92D13-6C58-4B07-9F3E-2B81D6C0E5A7}";
    v.ListFileName = "Monthly summary by extension";
    v.Kind = "summary";
    v.Title = "Összesítő lista mellékenként|Summary by extension";
    v.Columns = {"COSTCENTER", "EXTENSION", "NAME"};
    v.Levels = {{"COSTCENTER"}};
    pugi::xml_document document;
    pugi::xml_node generation = AppendGeneration(document, v);
    pugi::xml_node variant = AppendCondition(generation, "Havi összesítő|Monthly summary").append_child("variant");
    AppendCriterion(variant, "EXTENSION", true, ExtensionItems());
    AppendCriterion(variant, "NUMBER", false, {{{"number", "0690"}, {"length", "4"}}});
    CompleteGenerationDocuments(generation, dataFolder);
    AppendDefaultFormats(generation, dataFolder);

    TListFileWriter writer(fileName, SampleHeader(v.ListFileName, "Calls of March, summed per extension"), generation);
    // A different seed from the detailed sample keeps the two lists' calls distinct.
    std::vector<TSampleCall> calls = MakeCalls(1500, 20130402);
    std::stable_sort(calls.begin(), calls.end(),
                     [](const TSampleCall &a, const TSampleCall &b) { return a.Person < b.Person; });
    WriteCalls(writer, calls, true);
    writer.Finish();
}

void WriteStatisticsSample(const std::string &fileName, const std::string &dataFolder)
{
    TGenerationValues v;
    v.SystemName = "Példa Kereskedelmi Kft.";
    v.ListId = "{D2795F06-8E3A-4C1B-B6D4-7A0E93C5F218}";
    v.ListFileName = "Hívásstatisztika hívásosztályonként";
    v.Kind = "statistics";
    v.Title = "Hívásstatisztika|Call statistics";
    v.Columns = {"CALLCLASS"};
    pugi::xml_document document;
    pugi::xml_node generation = AppendGeneration(document, v);
    pugi::xml_node listType = generation.child("listtype").child("listtype");
    for (const char *zone : {"codeT", "code0", "code1", "code2"}) listType.append_attribute(zone) = "True";
    pugi::xml_node classes = listType.append_child("classes");
    classes.append_attribute("title") = "Hívásosztály|Call class";
    // The class names are appended in the order of the ccOfficial to ccInner values, 1 to 4.
    for (const char *name : {"Hivatalos kimenő|Official outgoing", "Magán kimenő|Private outgoing", "Bejövő|Incoming",
                             "Belső|Inner"})
        classes.append_child("class").append_attribute("name") = name;
    pugi::xml_node variant = AppendCondition(generation, "Hívásstatisztika|Call statistics").append_child("variant");
    AppendCriterion(variant, "TRUNK", true,
                    {{{"id", "01"}}, {{"id", "02"}}, {{"id", "03"}}, {{"id", "04"}}, {{"id", "05"}}, {{"id", "06"}}});
    AppendCriterion(variant, "RINGTIME", true, {{{"lowerlimit", "0:00:00"}, {"upperlimit", "0:01:00"}}});
    CompleteGenerationDocuments(generation, dataFolder);
    AppendDefaultFormats(generation, dataFolder);

    TListFileWriter writer(fileName, SampleHeader(v.ListFileName, "Márciusi hívásstatisztika"), generation);
    std::vector<TSampleCall> calls = MakeCalls(1200, 20130403);
    // Sorting by call class groups records by class; the stable sort keeps time order within each
    // class.
    std::stable_sort(calls.begin(), calls.end(),
                     [](const TSampleCall &a, const TSampleCall &b) { return a.CallClass < b.CallClass; });
    WriteCalls(writer, calls, false);
    writer.Finish();
}

// --- generated benchmark lists --------------------------------------------

constexpr int GeneratedCostCentres = 25;
// Each cost centre gets 1000 / 25 = 40 extensions.
constexpr int GeneratedExtensions = 1000;
// Names come from extension % 20 and extension / 20 % 20, giving 400 combinations, which repeat
// across the 1000 extensions.
const char *const Surnames[] = {"Kovács", "Szabó", "Horváth", "Kiss", "Nagy", "Tóth", "Varga", "Molnár", "Németh",
                                "Farkas", "Balogh", "Papp", "Takács", "Juhász", "Lakatos", "Mészáros", "Oláh",
                                "Simon", "Rácz", "Fekete"};
const char *const GivenNames[] = {"Péter", "Éva", "Gábor", "Júlia", "Zoltán", "Ákos", "Réka", "Győző", "Ildikó",
                                  "László", "Erzsébet", "Enikő", "Ferenc", "Ágnes", "Imre", "Tünde", "Ödön",
                                  "Krisztina", "Béla", "Zsófia"};

// No STRDATE: an all-zero sparse record must still display, and an empty
// STRDATETIME shows the current time instead of failing.
const std::vector<std::string> GeneratedColumns = {"STRDATETIME", "EXTENSION", "NAME",   "COSTCENTER", "TRUNK",
                                                   "NUMBER",      "ZONE",      "DURATION", "RINGTIME", "IMPULSE",
                                                   "PRICE",       "INCOMING",  "PRIVATECALL"};

}  // namespace

// Accepts exactly the four kinds named in the error message.
void WriteSampleList(const std::string &kind, const std::string &fileName, const std::string &dataFolder)
{
    if (kind == "detailed")
        WriteDetailedSample(fileName, dataFolder, false);
    else if (kind == "empty")
        WriteDetailedSample(fileName, dataFolder, true);
    else if (kind == "summary")
        WriteSummarySample(fileName, dataFolder);
    else if (kind == "statistics")
        WriteStatisticsSample(fileName, dataFolder);
    else
        throw TListWriterError(std::string(UnitName) + "Unknown sample kind \"" + kind +
                               "\" (detailed, summary, statistics or empty)");
}

void WriteGeneratedDetailedList(std::int32_t count, int levels, bool sparse, const std::string &fileName,
                                const std::string &dataFolder)
{
    // A count of 0 is accepted and writes a list with no records.
    if (count < 0) throw TListWriterError(std::string(UnitName) + "Invalid record count " + std::to_string(count) + "!");
    if (levels < 0 || levels > 2)
        throw TListWriterError(std::string(UnitName) + "Invalid level count " + std::to_string(levels) + " (0, 1 or 2)");
    // Sparse records carry no key values, so they could not be grouped into breaks.
    if (sparse && levels != 0)
        throw TListWriterError(std::string(UnitName) + "A sparse list cannot have control breaks!");

    TGenerationValues v;
    v.SystemName = "Példa Kereskedelmi Kft.";
    v.ListId = "{0B7E4C92-5A16-4D83-9E2F-C41A8B6D3075}";
    v.ListFileName = "Teljesítményteszt hívásliszta";
    v.Kind = "detailed";
    v.Title = "Teljesítményteszt|Benchmark list";
    v.Columns = GeneratedColumns;
    if (levels >= 1) v.Levels.push_back({"COSTCENTER"});
    if (levels >= 2) v.Levels.push_back({"EXTENSION", "NAME"});
    pugi::xml_document document;
    pugi::xml_node generation = AppendGeneration(document, v);
    pugi::xml_node variant = AppendCondition(generation, "Minden hívás|All calls").append_child("variant");
    AppendCriterion(variant, "INCOMING", true, {{{"value", "False"}}});
    CompleteGenerationDocuments(generation, dataFolder);
    AppendDefaultFormats(generation, dataFolder);

    TListFileWriter writer(fileName, SampleHeader(v.ListFileName, "Generált lista"), generation);
    if (sparse) {
        writer.AddSparseRecords(count);
        writer.Finish();
        return;
    }

    // The seed depends on the count, so a list of a given size is the same on every run.
    TSampleRandom random(0x7A21u + std::uint64_t(count));
    std::vector<std::string> values(GeneratedColumns.size());
    // 31 days in seconds, 2678400.
    constexpr int Month = 31 * 86400;
    int extension = -1;
    std::int64_t groupStart = 0, groupEnd = 0;
    TCallCounters counters;
    for (std::int64_t i = 0; i < count; ++i) {
        // Extension e takes calls e * N / E up to (e + 1) * N / E - 1, so the
        // input is sorted by cost centre and extension by construction.
        while (i >= groupEnd) {
            ++extension;
            groupStart = groupEnd;
            // 64-bit arithmetic, because a count near the int32 limit times 1000 would overflow 32
            // bits.
            groupEnd = (std::int64_t(extension) + 1) * count / GeneratedExtensions;
            // Name, extension and cost-centre texts are refreshed only for non-empty groups; the
            // values stay in place for the group's later records.
            if (groupEnd > groupStart) {
                const int centre = extension / (GeneratedExtensions / GeneratedCostCentres);
                values[1] = std::to_string(1000 + extension);
                values[2] = std::string(Surnames[extension % 20]) + " " + GivenNames[extension / 20 % 20];
                // Cost centres run from "Költséghely 01" to "25", because centre is 0 to 24.
                values[3] = "Költséghely " + TwoDigits(centre + 1);
            }
        }
        // Spreads a group's calls evenly over the month, and second is always below Month, so day
        // is at most 31. A group of 4 gets seconds 0, 669600, 1339200 and 2008800, which fall on
        // days 1, 8, 16 and 24.
        const std::int64_t second = (i - groupStart) * Month / (groupEnd - groupStart);
        const int day = int(second / 86400) + 1, time = int(second % 86400);
        values[0] = "201303" + TwoDigits(day) + TwoDigits(time / 3600) + TwoDigits(time / 60 % 60) + TwoDigits(time % 60);
        const bool incoming = random.Chance(25);
        // Resetting the counters keeps an earlier outgoing call's charges out of an incoming
        // record.
        counters = TCallCounters{};
        counters.Duration = 5 + random.Below(600);
        counters.RingTime = 2 + random.Below(24);
        // Incoming records keep the reset values for impulses, cost and zone index.
        if (incoming) {
            values[4] = "05";
            values[5] = "0630" + random.Digits(7);
            values[6] = "Bejövő";
        } else {
            const int z = WeightedPick(random, TariffZones, ZoneWeight);
            values[4] = "0" + std::to_string(1 + random.Below(4));
            // Always uses the zone's first prefix, unlike MakeCall.
            values[5] = TariffZones[z].Prefixes[0] + random.Digits(NumberDigits[z]);
            values[6] = TariffZones[z].Name;
            counters.ZoneIndex = TariffZones[z].Summarized;
            // Charged the same way as ChargeCall, rounded up to whole minutes.
            counters.CalcDur = (counters.Duration + 59) / 60 * 60;
            counters.Impulse = counters.CalcDur / 60 * TariffZones[z].ImpulsesPerMinute;
            counters.Cost = counters.Impulse * CostPerImpulse;
            counters.ReadInCost = counters.Impulse * ReadInCostPerImpulse;
        }
        values[7] = std::to_string(counters.Duration);
        values[8] = std::to_string(counters.RingTime);
        values[9] = std::to_string(counters.Impulse);
        values[10] = MoneyText(counters.Cost);
        values[11] = incoming ? "1" : "0";
        // The Chance draw happens only for outgoing calls because of short-circuit evaluation, so
        // reordering this expression changes the random sequence of all later records.
        values[12] = !incoming && random.Chance(5) ? "1" : "0";
        writer.AddCall(values, counters);
    }
    writer.Finish();
}

}  // namespace tools
