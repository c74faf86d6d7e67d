/*
 * Holds one process-wide translation dictionary, an XML file with one element per key and one
 * languageN attribute per language, together with the output settings (language, separators,
 * reference date) kept in atomics, and formats dates, timestamps, money and numbers with them. The
 * first TLanguageModule built registers itself in Instance, and the free Translate goes through
 * it. Per-thread TKeptTexts caches hold recent results under DictionaryGeneration, which every
 * construction and destruction of a module advances, so texts from an earlier dictionary are read
 * again. Keys starting with '_' are looked up; missing ones are added and saved when the module is
 * destroyed, unless loading failed. Texts for all languages are joined by '|' in
 * ComposeAllLanguages and split again by SelectLanguagePart.
 */
#include "dictionary/LanguageUnit.h"

#include "platform/CodePageUnit.h"
#include "platform/FileUnit.h"
#include "platform/SystemLocaleUnit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace dictionary {

namespace {

// Loaded when no dictionary was read, so the words root always exists.
constexpr const char *EmptyDictionaryText =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?><words></words>";

// Used when the dictionary has no pattern yet, so that dates stay readable.
constexpr const char *FallbackDateFormat = "yyyy/mm/dd";
// With '/' and ':' as separators this writes four-digit years and two-digit fields, e.g.
// 1970/01/01 00:00:00.
constexpr const char *FallbackDateTimeFormat = "yyyy/mm/dd hh:nn:ss";

// Language used whenever callers give none; 0 until SetLanguageIndex is called.
std::atomic<int> CurrentLanguage{0};
// Changes whenever the process's dictionary may have: remembered patterns
// are then read again.
std::atomic<unsigned> DictionaryGeneration{0};
// These three stay '/', '.' and ':' until InitStartupValues or SetStartupSeparators replaces them.
std::atomic<char> DateSeparator{'/'};
std::atomic<char> DecimalSeparator{'.'};
std::atomic<char> TimeSeparator{':'};
// Base day for ResolveRelativeDate; 0.0 (1899-12-30) until SetReferenceDate is called.
std::atomic<TDateTime> Reference{0.0};
// Only a module built while this is null claims it, and only that module clears it again.
std::atomic<TLanguageModule *> Instance{nullptr};

// The last few texts a thread was given for its keys, in each language, for
// as long as the dictionary stays the same: writers ask for the same few on
// every row. One per thread, so nothing is shared.
template <std::size_t Size>
class TKeptTexts {
public:
    // Records the current generation in Asked. An entry matches only if its generation, language
    // and key all agree, so texts from a replaced dictionary are never returned.
    const std::string *Find(std::string_view key, int language)
    {
        Asked = DictionaryGeneration.load();
        for (const TKept &kept : Texts)
            if (kept.Generation == Asked && kept.Language == language && kept.Key == key) return &kept.Text;
        return nullptr;
    }
    // A text made after Find found none: it belongs to the dictionary Find saw.
    const std::string &Keep(std::string_view key, int language, std::string text)
    {
        // Slots are reused round robin: with Size 4, the fifth text kept overwrites the first.
        // References that earlier calls returned then change.
        TKept &slot = Texts[Next];
        Next = (Next + 1) % Size;
        slot = {Asked, language, std::string(key), std::move(text)};
        return slot.Text;
    }

private:
    // Empty slots have language -1 and generation 0.
    struct TKept {
        unsigned Generation = 0;
        int Language = -1;
        std::string Key, Text;
    };
    std::array<TKept, Size> Texts;
    std::size_t Next = 0;
    // Generation seen by the last Find; Keep stores under it, so each Keep must follow a Find on
    // the same object.
    unsigned Asked = 0;
};

// ASCII letters, '_' and every byte from 0x80 upwards.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// An XML element name without a namespace prefix. Bytes of multi-byte UTF-8
// characters are taken as letters; pugixml itself accepts any name.
bool IsElementName(std::string_view name)
{
    // XML reserves names starting with "xml" in any case, so they are refused.
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name.front()))) return false;
    if (name.size() >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
}

// "_Sa&ve" and "_Save" therefore name the same element.
std::string WithoutAmpersands(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '&') out += c;
    return out;
}

// The start of text holding at most count characters (UTF-8 code points).
std::string_view FirstCharacters(std::string_view text, std::size_t count)
{
    // NextUtf8 moves i past one character. The loop also stops at the end of text, so a short text
    // comes back whole.
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) platform::NextUtf8(text, i);
    return text.substr(0, i);
}

// Fixed-point text of value with the given decimals, rounded half away from
// zero on its 15 significant decimal digits, so that 2.675 (stored as
// 2.67499...) shows as 2.68 like the typed amount. A result of zero shows
// no sign.
std::string FixedDecimal(double value, int decimals)
{
    // NaN and infinities show as "0".
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    // Fourteen digits after the point give 15 significant digits: 2.675 becomes
    // "2.67500000000000e+00", so the digits are "267500000000000" and the exponent is 0.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    if (ec != std::errc()) return "0";
    const std::string_view text(buffer, std::size_t(end - buffer));
    const bool negative = text.front() == '-';
    const std::size_t mantissa = negative ? 1 : 0;
    const std::size_t e = text.find('e');
    // Money is formatted on every row: the digits are worked on in place.
    char digits[32];                           // 15 significant digits
    std::size_t digitCount = 0;
    for (std::size_t i = mantissa; i < e && digitCount < sizeof digits; ++i)
        if (text[i] != '.') digits[digitCount++] = text[i];
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
    // std::from_chars does not accept a leading '+', which is why it was stripped.
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // Digits of value * 10^decimals as an integer, rounded; integer[0] is
    // kept free for a carry out of the first digit. Money amounts fit the
    // string's own small buffer.
    const int keep = exponent + 1 + decimals;   // digits before the cut
    std::string integer(std::size_t(std::max(keep, 1)) + 1, '0');
    char *first = integer.data() + 1;
    std::size_t length = 0;
    // Values below the last decimal place: with 2 decimals, 0.004 (keep 0, first digit 4) gives
    // "0.00", while 0.005 gives "0.01".
    if (keep <= 0) {
        first[length++] = keep == 0 && digits[0] >= '5' ? '1' : '0';
    } else if (std::size_t(keep) >= digitCount) {
        std::memcpy(first, digits, digitCount);
        std::memset(first + digitCount, '0', std::size_t(keep) - digitCount);
        length = std::size_t(keep);
    } else {
        std::memcpy(first, digits, std::size_t(keep));
        length = std::size_t(keep);
        if (digits[keep] >= '5') {
            std::ptrdiff_t i = std::ptrdiff_t(length) - 1;
            while (i >= 0 && first[i] == '9') first[i--] = '0';
            if (i < 0) {
                *--first = '1';
                ++length;
            } else {
                ++first[i];
            }
        }
    }
    std::string out;
    out.reserve(length + std::size_t(decimals) + 3);
    // Digits before the point; when there are none, a "0" is written.
    const std::size_t whole = length > std::size_t(decimals) ? length - std::size_t(decimals) : 0;
    if (whole == 0) out += '0';
    out.append(first, whole);
    if (decimals > 0) {
        out += '.';
        // Fraction zeros missing from the digits: 0.05 gives keep 1 and digit "5", so one '0' goes
        // before it, making "0.05".
        out.append(std::size_t(decimals) - (length - whole), '0');
        out.append(first + whole, length - whole);
    }
    // -0.001 with 2 decimals shows "0.00", not "-0.00".
    if (negative && out.find_first_not_of("0.") != std::string::npos) out.insert(0, 1, '-');
    return out;
}

std::string ReplaceDecimalPoint(std::string text, char decimal)
{
    std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

// Writers format a date on every row: each thread keeps the patterns.
const std::string &Pattern(std::string_view key, const char *fallback, int language)
{
    thread_local TKeptTexts<4> patterns;
    if (const std::string *kept = patterns.Find(key, language)) return *kept;
    std::string text = Translate(key, language);
    // Untranslated, the key itself would be read as pattern letters.
    if (text.empty() || text.front() == '_') text = fallback;
    return patterns.Keep(key, language, std::move(text));
}

// Reads count characters from first. Throws if first is beyond the text; a shorter tail is read as
// it is.
int DigitsAt(std::string_view text, std::size_t first, std::size_t count)
{
    if (first >= text.size()) throw platform::TConversionError("missing digits");
    const std::string_view part = text.substr(first, count);
    // Plain digits, as timestamps of every row carry them, need no general reading.
    if (!part.empty() && part.size() <= 9 &&
        std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int value = 0;
        for (const char c : part) value = value * 10 + (c - '0');
        return value;
    }
    return platform::TextToInteger(part);
}

}  // namespace

int LanguageIndex() { return CurrentLanguage.load(); }
void SetLanguageIndex(int index) { CurrentLanguage.store(index); }

// Call at startup, before ProgramSettings or relative dates are used; today becomes the reference
// date.
void InitStartupValues()
{
    const platform::TSystemSeparators s = platform::ReadSystemSeparators();
    SetStartupSeparators(s.Date, s.Decimal, s.Time);
    SetReferenceDate(Today());
}

char StartupDateSeparator() { return DateSeparator.load(); }
char StartupDecimalSeparator() { return DecimalSeparator.load(); }
char StartupTimeSeparator() { return TimeSeparator.load(); }

// Each field is loaded on its own, so a concurrent change may show in some fields and not in
// others.
TOutputSettings ProgramSettings()
{
    return {StartupDateSeparator(), StartupDecimalSeparator(), StartupTimeSeparator(), LanguageIndex()};
}

void SetStartupSeparators(char date, char decimal, char time)
{
    DateSeparator.store(date);
    DecimalSeparator.store(decimal);
    TimeSeparator.store(time);
}

void SetStartupSeparatorsForTesting(char date, char decimal, char time)
{
    SetStartupSeparators(date, decimal, time);
}

TDateTime ReferenceDate() { return Reference.load(); }
void SetReferenceDate(TDateTime date) { Reference.store(date); }

// ---------------------------------------------------------------------------

TLanguageModule::TLanguageModule(std::string fileName, std::string programTag)
    : DictionaryFileName(std::move(fileName)), ProgramTag(std::move(programTag))
{
    // Only an existing file is loaded. A failure is kept in DictionaryLoadError, which makes Save
    // do nothing.
    if (platform::FileExists(DictionaryFileName)) {
        try {
            Words.LoadFromFile(DictionaryFileName);
        } catch (const std::exception &e) {
            // Keep the translator's file: run on the key texts and never
            // write over what we could not read.
            DictionaryLoadError = e.what();
        }
    }
    // Runs when the file was missing, unreadable or empty, so Root() always has a words element.
    if (Words.IsEmpty()) Words.LoadFromText(EmptyDictionaryText);
    Words.FileName = DictionaryFileName;
    // A tag that is no element name (e.g. starting with a digit) is left out.
    if (!IsElementName(ProgramTag)) ProgramTag.clear();
    TLanguageModule *none = nullptr;
    // A second module built while the first is alive stays unregistered, and the free Translate
    // never uses it.
    Instance.compare_exchange_strong(none, this);
    // Makes every thread's kept texts stale.
    ++DictionaryGeneration;
}

TLanguageModule::~TLanguageModule()
{
    TLanguageModule *self = this;
    // Clears Instance only if it still points here, then advances the generation so no thread
    // keeps texts from this dictionary.
    Instance.compare_exchange_strong(self, nullptr);
    ++DictionaryGeneration;
    try {
        std::lock_guard<std::recursive_mutex> guard(Lock);
        // Exceptions cannot leave a destructor, so a failed save is dropped here.
        if (IsModified) Save();
    } catch (...) {
        // Nothing can be reported from here; Save() reports to its callers.
    }
}

void TLanguageModule::Save()
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    // After a failed load the file is left alone, and IsModified stays true.
    if (!DictionaryLoadError.empty()) return;
    Words.SaveToFile(DictionaryFileName);
    IsModified = false;
}

std::string TLanguageModule::DefaultFileName()
{
    return platform::ProgramFolder() + "Language.XML";
}

// Only ASCII is upper-cased; bytes from 0x80 upwards are kept, so UTF-8 names stay intact. The
// constructor drops the tag if it is no valid element name.
std::string TLanguageModule::DefaultProgramTag()
{
    std::string name = platform::ExtractFileName(platform::ProgramPath());
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return c < 0x80 ? char(std::toupper(c)) : char(c); });
    return name;
}

std::string TLanguageModule::Translate(std::string_view key) { return Translate(key, LanguageIndex()); }

std::string TLanguageModule::Translate(std::string_view key, int language)
{
    std::lock_guard<std::recursive_mutex> guard(Lock);
    return TranslateLocked(key, language);
}

// The caller must hold Lock. An empty key gives "", and a key not starting with '_' is literal
// text returned unchanged.
std::string TLanguageModule::TranslateLocked(std::string_view key, int language)
{
    if (key.empty()) return "";
    if (key.front() != '_') return std::string(key);
    std::string_view suffix;
    // One trailing '!', '*', ':' or '?' is split off and added to the result, so "_Name:" looks up
    // "_Name" and gives its text followed by ':'.
    if (std::string_view("!*:?").find(key.back()) != std::string_view::npos) {
        suffix = key.substr(key.size() - 1);
        key.remove_suffix(1);
    }
    const std::string name = WithoutAmpersands(key);
    pugi::xml_node root = Words.Root();
    pugi::xml_node word = root.child(name.c_str());
    if (!word) {
        // Throws platform::TXmlError for keys that cannot become elements. Otherwise the key is
        // added with the name as its language0 and language1 text, and it is saved later because
        // IsModified is set.
        if (!IsElementName(name))
            throw platform::TXmlError("LanguageUnit: The key is not a valid element name: '" + name + "'");
        IsModified = true;
        word = root.append_child(name.c_str());
        word.append_attribute("language0").set_value(name.c_str());
        word.append_attribute("language1").set_value(name.c_str());
        if (!ProgramTag.empty()) word.append_child(ProgramTag.c_str());
        return name + std::string(suffix);
    }
    // Language 2 reads "language2"; when that attribute is missing, the name is stored as its text
    // and returned.
    const std::string attributeName = "language" + std::to_string(language);
    std::string text;
    if (pugi::xml_attribute attribute = word.attribute(attributeName.c_str())) {
        text = attribute.value();
    } else {
        word.append_attribute(attributeName.c_str()).set_value(name.c_str());
        text = name;
    }
    // Adds a child element named by ProgramTag to each word looked up that does not have one.
    if (!ProgramTag.empty() && !word.child(ProgramTag.c_str())) word.append_child(ProgramTag.c_str());
    text += suffix;
    return text;
}

// A title that is itself a multi-language text ("Dátum|Date") contributes
// only its part of the language being built.
std::string TLanguageModule::LanguagePart(std::string_view key, int language)
{
    // Only called with Lock held. A translation "Dátum|Date" gives "Date" for language 1.
    return SelectLanguagePart(TranslateLocked(key, language), language);
}

// One part per language, joined by "|"; part(i) makes the part of language i.
template <typename Part>
std::string TLanguageModule::ComposeAllLanguages(Part part)
{
    // Lock is held across all parts, which covers the TranslateLocked calls inside part; one part
    // is made per index 0..LanguageCount-1.
    std::lock_guard<std::recursive_mutex> guard(Lock);
    std::string out;
    for (int i = 0; i < LanguageCount; ++i) {
        if (i) out += '|';
        out += part(i);
    }
    return out;
}

std::string TLanguageModule::AllLanguagesTitle(std::string_view key)
{
    return ComposeAllLanguages([&](int i) { return LanguagePart(key, i); });
}

std::string TLanguageModule::TitleWithValue(std::string_view key)
{
    return ComposeAllLanguages([&](int i) { return LanguagePart(key, i) + ": %"; });
}

std::string TLanguageModule::SubtotalLabel(std::string_view key)
{
    // Each part is "<key> <_subtotal>:" in its own language.
    return ComposeAllLanguages([&](int i) { return LanguagePart(key, i) + " " + LanguagePart("_subtotal", i) + ":"; });
}

std::string TLanguageModule::SubtotalCountLabel(std::string_view key, std::string_view secondKey)
{
    return ComposeAllLanguages([&](int i) {
        // Each part is "<key> <_subtotal>: % <secondKey>" in its own language.
        return LanguagePart(key, i) + " " + LanguagePart("_subtotal", i) + ": % " + LanguagePart(secondKey, i);
    });
}

// Null before any module is built and after the registered one is destroyed.
TLanguageModule *LanguageModule() { return Instance.load(); }

std::string Translate(std::string_view key) { return Translate(key, LanguageIndex()); }

std::string Translate(std::string_view key, int language)
{
    TLanguageModule *module = LanguageModule();
    // Without a module, '_' keys lose only their ampersands and keep the '_'.
    if (!module) return key.empty() || key.front() != '_' ? std::string(key) : WithoutAmpersands(key);
    // The words of yes/no fields, on every row; a found translation never
    // changes while the dictionary stays the same.
    thread_local TKeptTexts<8> words;
    if (const std::string *kept = words.Find(key, language)) return *kept;
    // module->Translate takes Lock; its result is kept under the generation that Find read.
    return words.Keep(key, language, module->Translate(key, language));
}

// ---------------------------------------------------------------------------

std::string SelectLanguagePart(std::string_view text) { return SelectLanguagePart(text, LanguageIndex()); }

// A negative language is taken as 0, and a language past the last part gets the last part: "A|B"
// gives "B" for languages 1 and 5. Each step keeps at most 255 characters of the remaining text.
std::string SelectLanguagePart(std::string_view text, int language)
{
    if (text.find('|') == std::string_view::npos) return std::string(text);
    std::string_view rest = text;
    std::string_view part;
    const int n = std::max(0, language);
    for (int i = 0; i <= n; ++i) {
        const std::size_t bar = rest.find('|');
        part = bar == std::string_view::npos ? rest : rest.substr(0, bar);
        if (bar == std::string_view::npos || part.empty()) part = rest;
        const std::string_view next =
            bar == std::string_view::npos ? FirstCharacters(rest, 255) : FirstCharacters(rest.substr(bar + 1), 255);
        // Without a "|" the rounds left change nothing: a huge index costs no more.
        if (bar == std::string_view::npos && next.size() == rest.size()) break;
        rest = next;
    }
    if (!part.empty()) return std::string(part);
    // Reached when the chosen part is empty: "A|" with language 1 gives "A".
    return std::string(text.substr(0, text.find('|')));
}

// Hours have no padding and no limit; minutes and seconds take two digits each: 3725 gives
// "1:02:05" and -61 gives "-0:01:01".
std::string FormatDuration(int seconds)
{
    const std::int64_t a = seconds < 0 ? -std::int64_t(seconds) : std::int64_t(seconds);
    const std::int64_t minutes = a / 60 % 60, secs = a % 60;
    char buffer[32];
    char *p = buffer;
    if (seconds < 0) *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, a / 3600).ptr;
    *p++ = ':';
    *p++ = char('0' + minutes / 10);
    *p++ = char('0' + minutes % 10);
    *p++ = ':';
    *p++ = char('0' + secs / 10);
    *p++ = char('0' + secs % 10);
    return std::string(buffer, p);
}

// Expects "yyyymmddhhnnss" digits: "19700101000000" gives 25569.0. Any conversion error yields the
// current local time instead of an exception.
TDateTime ParseCompactTimestamp(std::string_view text)
{
    try {
        return EncodeDateTime(DigitsAt(text, 0, 4), DigitsAt(text, 4, 2), DigitsAt(text, 6, 2), DigitsAt(text, 8, 2),
                              DigitsAt(text, 10, 2), DigitsAt(text, 12, 2));
    } catch (const platform::TConversionError &) {
        return Now();
    }
}

std::string FormatCompactTimestamp(std::string_view text) { return FormatCompactTimestamp(text, ProgramSettings()); }

std::string FormatCompactTimestamp(std::string_view text, const TOutputSettings &settings)
{
    return FormatDateAndTime(ParseCompactTimestamp(text), settings);
}

std::string FormatCompactDate(std::string_view text) { return FormatCompactDate(text, ProgramSettings()); }

// Expects "yyyymmdd". Errors are thrown again with the whole text added.
std::string FormatCompactDate(std::string_view text, const TOutputSettings &settings)
{
    TDateTime value = 0;
    try {
        value = EncodeDate(DigitsAt(text, 0, 4), DigitsAt(text, 4, 2), DigitsAt(text, 6, 2));
    } catch (const platform::TConversionError &e) {
        throw platform::TConversionError("LanguageUnit: Invalid date '" + std::string(text) + "': " + e.what());
    }
    return FormatDate(value, settings);
}

// Reads fields at offsets 0, 5, 8, 11, 14 and 17 of "yyyy-mm-ddThh:mm:ss"; the characters between
// them are not examined. The output uses ProgramSettings.
std::string FormatIsoTimestamp(std::string_view text)
{
    TDateTime value = 0;
    try {
        value = EncodeDateTime(DigitsAt(text, 0, 4), DigitsAt(text, 5, 2), DigitsAt(text, 8, 2), DigitsAt(text, 11, 2),
                               DigitsAt(text, 14, 2), DigitsAt(text, 17, 2));
    } catch (const platform::TConversionError &e) {
        throw platform::TConversionError("LanguageUnit: Invalid date and time '" + std::string(text) +
                                         "': " + e.what());
    }
    return FormatDateAndTime(value);
}

// Reads "yyyy-mm-dd" at offsets 0, 5 and 8; the time fraction is 0.
TDateTime ParseIsoDate(std::string_view text)
{
    try {
        return EncodeDate(DigitsAt(text, 0, 4), DigitsAt(text, 5, 2), DigitsAt(text, 8, 2));
    } catch (const platform::TConversionError &e) {
        throw platform::TConversionError("LanguageUnit: Invalid date '" + std::string(text) + "': " + e.what());
    }
}

std::string FormatDate(TDateTime value) { return FormatDate(value, ProgramSettings()); }

std::string FormatDate(TDateTime value, const TOutputSettings &settings)
{
    // The pattern is the "_DateFormat" translation in settings.Language, or the fallback.
    return FormatDateTime(Pattern("_DateFormat", FallbackDateFormat, settings.Language), value,
                          settings.DateSeparator, settings.TimeSeparator);
}

std::string FormatDateAndTime(TDateTime value) { return FormatDateAndTime(value, ProgramSettings()); }

std::string FormatDateAndTime(TDateTime value, const TOutputSettings &settings)
{
    return FormatDateTime(Pattern("_DateTimeFormat", FallbackDateTimeFormat, settings.Language), value,
                          settings.DateSeparator, settings.TimeSeparator);
}

std::string FormatMoney(double value) { return FormatMoney(value, ProgramSettings()); }

std::string FormatMoney(double value, const TOutputSettings &settings)
{
    // Always MoneyDecimals decimals, rounded as in FixedDecimal; the point then becomes the chosen
    // separator.
    return ReplaceDecimalPoint(FixedDecimal(value, MoneyDecimals), settings.DecimalSeparator);
}

std::string FormatNumber(double value) { return FormatNumber(value, ProgramSettings()); }

std::string FormatNumber(double value, const TOutputSettings &settings)
{
    char buffer[64];
    // Shortest form up to 15 significant digits, so 0.1 + 0.2 shows as 0.3 and 1e20 as "1e+20".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ReplaceDecimalPoint(ec == std::errc() ? std::string(buffer, end) : std::string("0"), settings.DecimalSeparator);
}

std::string FontStyleToWords(TFontStyles styles)
{
    std::string out;
    // Words are joined without spaces ("BoldItalic"), and WordsToFontStyle searches for each word
    // anywhere in the text, so the two round-trip.
    if (styles & fsBold) out += "Bold";
    if (styles & fsItalic) out += "Italic";
    if (styles & fsUnderline) out += "Underline";
    if (styles & fsStrikeOut) out += "Strikeout";
    return out;
}

TFontStyles WordsToFontStyle(std::string_view text)
{
    TFontStyles styles = 0;
    if (text.find("Bold") != std::string_view::npos) styles |= fsBold;
    if (text.find("Italic") != std::string_view::npos) styles |= fsItalic;
    if (text.find("Underline") != std::string_view::npos) styles |= fsUnderline;
    if (text.find("Strikeout") != std::string_view::npos) styles |= fsStrikeOut;
    return styles;
}

int DaysInMonth(int year, int month)
{
    // Every month other than 2, 4, 6, 9 and 11 gives 31.
    switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

TDateTime ResolveRelativeDate(int year, int month, int day)
{
    const TDateTime reference = std::trunc(ReferenceDate());
    // A day of 0 or less counts days from the reference day and ignores year and month: -1 gives
    // the day before.
    if (day <= 0) return reference + day;
    const TDateParts t = DecodeDateTime(reference);
    auto invalid = [&] {
        return platform::TConversionError("LanguageUnit: Invalid relative date " + std::to_string(year) + "/" +
                                          std::to_string(month) + "/" + std::to_string(day));
    };
    int y = 0, m = 0;
    if (month <= 0) {
        if (day > 31) throw invalid();
        // Months counted from January of year 0 step across year ends.
        const long long months = (long long)t.Year * 12 + (t.Month - 1) + month;
        // Floor division, so a negative month count still gives month 1..12.
        y = int(months >= 0 ? months / 12 : (months - 11) / 12);
        m = int(months - (long long)y * 12) + 1;
    } else {
        if (month > 12) throw invalid();
        // A year of 0 or less is counted from the reference year; a positive year is taken as
        // given.
        y = year <= 0 ? t.Year + year : year;
        m = month;
    }
    try {
        // The day is clamped to the month, so day 31 in February gives its last day. Years outside
        // 1..9999 are reported as an invalid relative date.
        return EncodeDate(y, m, std::min(day, DaysInMonth(y, m)));
    } catch (const platform::TConversionError &) {
        throw invalid();
    }
}

// Moves every side inward by n; a negative n grows the rectangle.
TRect InsetRect(TRect r, int n)
{
    return {r.Left + n, r.Top + n, r.Right - n, r.Bottom - n};
}

}  // namespace dictionary
