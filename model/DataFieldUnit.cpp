/*
 * Decodes and encodes the typed slots of a packed record: a little-endian 32-bit integer, one
 * boolean byte, a length byte followed by code-page characters, or a little-endian double. The
 * getters read a slot by its type code and answer an empty value for a field of another type or
 * one not yet placed. The display path adds the per-name rules (durations, boolean words, compact
 * dates) and the output settings, and SetFieldText parses UTF-8 text back into a slot. Text passes
 * through the system code page both ways, so slots hold code-page bytes and callers see UTF-8.
 */
#include "model/DataFieldUnit.h"

#include "model/CounterNamesUnit.h"

#include "dictionary/LanguageUnit.h"
#include "platform/CodePageUnit.h"
#include "platform/StreamUnit.h"
#include "platform/XmlDocumentUnit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace model {

namespace {

bool IsIntegerType(std::uint8_t type) { return type == ftInteger || type == ftAutoIncrement; }
bool IsFloatType(std::uint8_t type) { return type == ftFloat || type == ftMoney; }

// Longest text a string slot can take.
int StringCapacity(const TTarvilexField &field)
{
    // The clamp keeps the copy inside both the one-byte length and the slot: a declared length of
    // 300 still stores at most 255 characters, and a negative one stores none.
    return std::clamp(field.DeclaredLength, 0, MaxStringLength);
}

std::string IntegerText(std::int32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

struct TBooleanWords {
    std::string_view Name;
    const char *WhenTrue, *WhenFalse;
};
// Boolean columns shown as words instead of 0 or 1; names match exactly, and each word is a
// dictionary key translated into the output's language.
const TBooleanWords BooleanWords[] = {
    {"INCOMING", "_Incoming", "_Outgoing"},     {"INNERCALL", "_Inner", "_NotInner"},
    {"PRIVATECALL", "_Private", "_Official"},   {"PROCESSED", "_Processed", "_NotProcessed"},
    {"ENCRYPT", "_Encrypted", "_NotEncrypted"}, {"MARK", "_Marked", "_NotMarked"},
};

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

int FieldSize(const TTarvilexField &field)
{
    switch (field.FieldType) {
    case ftInteger: return 4;
    case ftBoolean: return 1;
    // A string slot is its length byte plus DeclaredLength characters, so a declared length of 20
    // takes 21 bytes and a negative one only the length byte.
    case ftString: return std::max(field.DeclaredLength, 0) + 1;
    case ftFloat: return 8;
    case ftAutoIncrement: return 4;
    case ftMoney: return 8;
    default: return 0;
    }
}

bool FieldValuesEqual(const TTarvilexField &field)
{
    // A field not placed in a buffer, or without a comparison source, never counts as equal.
    if (!field.Data || !field.Source) return false;
    switch (field.FieldType) {
    case ftInteger:
    case ftAutoIncrement: return platform::ReadLE32(field.Data) == platform::ReadLE32(field.Source);
    case ftBoolean: return field.Data[0] == field.Source[0];
    case ftString:
        // The length bytes must agree; then the characters the Data side counts.
        return field.Data[0] == field.Source[0] &&
               std::memcmp(field.Data + 1, field.Source + 1, std::size_t(StoredStringLength(field))) == 0;
    case ftFloat:
    case ftMoney: return platform::ReadLEDouble(field.Data) == platform::ReadLEDouble(field.Source);
    default: return false;
    }
}

std::uint8_t FieldTypeFromName(std::string_view typeName)
{
    if (typeName == "integer") return ftInteger;
    if (typeName == "boolean") return ftBoolean;
    if (typeName == "string") return ftString;
    if (typeName == "float") return ftFloat;
    if (typeName == "autoincrement") return ftAutoIncrement;
    if (typeName == "money") return ftMoney;
    // Unknown type names, and names in another letter case, fall back to an integer slot.
    return ftInteger;
}

int StoredStringLength(const TTarvilexField &field)
{
    // Example: with a declared length of 10 and a length byte of 40, the slot is read as 10
    // characters.
    return std::min<int>(field.Data[0], std::max(field.DeclaredLength, 0));
}

std::int32_t FieldAsInteger(const TTarvilexField &field)
{
    return IsIntegerType(field.FieldType) && field.Data ? platform::ReadLE32(field.Data) : 0;
}

double FieldAsFloat(const TTarvilexField &field)
{
    return IsFloatType(field.FieldType) && field.Data ? platform::ReadLEDouble(field.Data) : 0.0;
}

bool FieldAsBoolean(const TTarvilexField &field)
{
    return field.FieldType == ftBoolean && field.Data && field.Data[0] != 0;
}

std::string FieldAsText(const TTarvilexField &field)
{
    if (field.FieldType != ftString || !field.Data) return {};
    const auto *chars = reinterpret_cast<const char *>(field.Data + 1);
    return platform::SystemCodePage().Decode(std::string_view(chars, std::size_t(StoredStringLength(field))));
}

std::string FieldAsSimpleString(const TTarvilexField &field)
{
    if (!field.Data) return {};
    switch (field.FieldType) {
    case ftInteger:
    case ftAutoIncrement: return IntegerText(FieldAsInteger(field));
    case ftBoolean: return IntegerText(field.Data[0]);
    case ftString: return FieldAsText(field);
    case ftFloat:
    case ftMoney: return GeneralFloatText(FieldAsFloat(field));
    default: return {};
    }
}

std::string FieldAsDisplayText(const TTarvilexField &field, std::string_view name, bool replaceFloatSeparator)
{
    return FieldAsDisplayText(field, name, dictionary::ProgramSettings(), replaceFloatSeparator);
}

std::string FieldAsDisplayText(const TTarvilexField &field, std::string_view name,
                               const dictionary::TOutputSettings &settings, bool replaceFloatSeparator)
{
    if (!field.Data) return {};
    switch (field.FieldType) {
    case ftInteger:
    case ftAutoIncrement:
        // Integer fields whose name marks them as durations are shown as time text by the
        // dictionary, others as plain digits.
        if (IsDurationField(name)) return dictionary::FormatDuration(FieldAsInteger(field));
        return IntegerText(FieldAsInteger(field));
    case ftBoolean:
        for (const auto &words : BooleanWords)
            if (name == words.Name) return dictionary::Translate(field.Data[0] ? words.WhenTrue : words.WhenFalse, settings.Language);
        return IntegerText(field.Data[0]);
    case ftString:
        // Only the exact names STRDATE and STRDATETIME are reformatted from their compact stored
        // text with the output's date settings.
        if (name == "STRDATE") return dictionary::FormatCompactDate(FieldAsText(field), settings);
        if (name == "STRDATETIME") return dictionary::FormatCompactTimestamp(FieldAsText(field), settings);
        return FieldAsText(field);
    case ftFloat:
        // Without replacement a float keeps "." and the general form; money is formatted by the
        // settings either way.
        return replaceFloatSeparator ? dictionary::FormatNumber(FieldAsFloat(field), settings) : GeneralFloatText(FieldAsFloat(field));
    case ftMoney: return dictionary::FormatMoney(FieldAsFloat(field), settings);
    default: return {};
    }
}

void SetFieldText(TTarvilexField &field, std::string_view text)
{
    if (!field.Data) return;
    switch (field.FieldType) {
    case ftInteger:
    case ftAutoIncrement:
        // The text is parsed before anything is written, so an error raised by the parser leaves
        // the slot unchanged; empty text stores zero.
        platform::WriteLE32(field.Data, text.empty() ? 0 : platform::TextToInteger(text));
        break;
    case ftBoolean:
        // Only the low byte is kept: "257" stores 1, and "256" stores 0 and so reads as false.
        field.Data[0] = text.empty() ? 0 : static_cast<std::uint8_t>(platform::TextToInteger(text) & 0xFF);
        break;
    case ftString: {
        const std::string bytes = platform::SystemCodePage().Encode(text);
        // The encoded byte count is cut to 255 and to the slot's capacity: 12 encoded bytes into a
        // slot declared 10 long store the first 10.
        const int length = std::min<int>(int(std::min<std::size_t>(bytes.size(), MaxStringLength)), StringCapacity(field));
        // The bytes after the text are not significant; zero keeps written files stable.
        std::memset(field.Data, 0, std::size_t(FieldSize(field)));
        field.Data[0] = static_cast<std::uint8_t>(length);
        std::memcpy(field.Data + 1, bytes.data(), std::size_t(length));
        break;
    }
    case ftFloat:
    case ftMoney: platform::WriteLEDouble(field.Data, text.empty() ? 0.0 : TextToFloat(text)); break;
    default: break;
    }
}

std::string GeneralFloatText(double value)
{
    // The same form as the dictionary's number display, only without the
    // separator replacement.
    char buffer[64];
    // Fifteen significant digits in the general form give "12.5" for 12.5 and "1e+20" for 1e20,
    // with no trailing zeros.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

double TextToFloat(std::string_view text)
{
    // Only the start-up separator becomes "."; with "," as separator "1,5" reads as 1.5 and "1.5"
    // is rejected, while with "." the first branch takes every ".".
    const char separator = dictionary::StartupDecimalSeparator();
    std::string t(Trimmed(text));
    // from_chars takes no leading "+", so one is dropped here; a second one stays and fails the
    // parse.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    bool valid = !t.empty();
    for (char &c : t) {
        if (c == separator)
            c = '.';
        else if (c == '.' || !(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == 'e' || c == 'E'))
            valid = false;   // also keeps out "inf" and "nan"
    }
    double value = 0.0;
    if (valid) {
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
        // The whole text must be consumed: "1-2" passes the character check but fails here,
        // because parsing stops before the "-".
        valid = ec == std::errc() && end == t.data() + t.size();
    }
    if (!valid) throw platform::TConversionError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

}  // namespace model
