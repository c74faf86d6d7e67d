/*
 * Keeps a record's named fields in insertion order, owns them, finds them by name and passes each
 * value operation to the slot functions of the field found. While no two names differ only in
 * letter case, look-up tries the entry after the last hit first; otherwise it scans for the first
 * case-insensitive match, and AppendField keeps that flag current. The derived record sizes a
 * buffer with FieldsLength and hands it to PlaceFields before any value is read or written.
 */
#include "model/FieldListUnit.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <stdexcept>

namespace model {

bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters are folded; other bytes, such as those of UTF-8 names, must match
        // exactly.
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

const std::string &TFieldList::FieldName(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw std::out_of_range("FieldListUnit: List index out of bounds (" + std::to_string(index) + ")");
    return Entries[std::size_t(index)].Name;
}

TTarvilexField &TFieldList::Field(int index)
{
    // The non-const overload reuses the const one, so the bounds check exists once.
    return const_cast<TTarvilexField &>(std::as_const(*this).Field(index));
}

const TTarvilexField &TFieldList::Field(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw std::out_of_range("FieldListUnit: List index out of bounds (" + std::to_string(index) + ")");
    return *Entries[std::size_t(index)].Field;
}

namespace {

// Exact equality of two names, most of them shorter than 17 letters: there
// it is two overlapping word compares instead of a call.
template <typename TWord>
bool SameEnds(const char *a, const char *b, std::size_t n)
{
    // memcpy reads the words at any alignment, and the second read ends at the last byte, so
    // together they cover the name: for n = 10 they compare bytes 0 to 7 and 2 to 9.
    TWord x, y, u, v;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    std::memcpy(&u, a + n - sizeof u, sizeof u);
    std::memcpy(&v, b + n - sizeof v, sizeof v);
    return x == y && u == v;
}

bool SameName(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 8 && n <= 16) return SameEnds<std::uint64_t>(a.data(), b.data(), n);
    if (n >= 4 && n < 8) return SameEnds<std::uint32_t>(a.data(), b.data(), n);
    return a == b;
}

}  // namespace

int TFieldList::IndexOfField(std::string_view name) const
{
    // With names unique in any letter case an exact match is the only match,
    // and writers ask for a row's fields in column order: the entry after the
    // last one found is the likely one.
    if (UniqueNames) {
        // An exact hit at the hint returns it and moves the hint one past, so fields read in
        // column order cost one compare each.
        if (Hint < Entries.size() && SameName(Entries[Hint].Name, name)) return int(Hint++);
        for (std::size_t i = 0; i < Entries.size(); ++i)
            if (SameName(Entries[i].Name, name)) {
                Hint = i + 1;
                return int(i);
            }
    }
    // Reached when no exact name matched, e.g. a query in another letter case, or when names
    // repeat in letter case; an exact search could then skip an earlier entry: with "Cost" and
    // "COST", a query for "COST" must answer 0.
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (SameText(Entries[i].Name, name)) return int(i);
    return -1;
}

TTarvilexField *TFieldList::FindField(std::string_view name)
{
    const int index = IndexOfField(name);
    return index < 0 ? nullptr : Entries[std::size_t(index)].Field.get();
}

const TTarvilexField *TFieldList::FindField(std::string_view name) const
{
    const int index = IndexOfField(name);
    return index < 0 ? nullptr : Entries[std::size_t(index)].Field.get();
}

void TFieldList::SetFieldValue(std::string_view name, std::string_view text)
{
    if (TTarvilexField *field = FindField(name)) SetFieldText(*field, text);
}

std::int32_t TFieldList::FieldValueAsInteger(std::string_view name) const
{
    const TTarvilexField *field = FindField(name);
    return field ? FieldAsInteger(*field) : 0;
}

double TFieldList::FieldValueAsFloat(std::string_view name) const
{
    const TTarvilexField *field = FindField(name);
    return field ? FieldAsFloat(*field) : 0.0;
}

bool TFieldList::FieldValueAsBoolean(std::string_view name) const
{
    const TTarvilexField *field = FindField(name);
    return field && FieldAsBoolean(*field);
}

std::string TFieldList::FieldValueAsSimpleString(std::string_view name) const
{
    const TTarvilexField *field = FindField(name);
    return field ? FieldAsSimpleString(*field) : std::string();
}

bool TFieldList::SameField(std::string_view name) const
{
    const TTarvilexField *field = FindField(name);
    return field && FieldValuesEqual(*field);
}

TTarvilexField &TFieldList::AppendField(const std::string &name, std::unique_ptr<TTarvilexField> field)
{
    if (!field) throw std::invalid_argument("FieldListUnit: No field given for " + name);
    for (const auto &entry : Entries)
        if (SameText(entry.Name, name)) UniqueNames = false;
    TEntry &entry = Entries.emplace_back();
    entry.Name = name;
    entry.Field = std::move(field);
    return *entry.Field;
}

int TFieldList::FieldsLength() const
{
    int length = 0;
    for (const auto &entry : Entries) length += FieldSize(*entry.Field);
    return length;
}

void TFieldList::PlaceFields(std::uint8_t *keys)
{
    int offset = 0;
    for (auto &entry : Entries) {
        // Slots lie back to back in list order; a null buffer leaves every field unplaced, so its
        // getters answer empty values.
        entry.Field->Data = keys ? keys + offset : nullptr;
        offset += FieldSize(*entry.Field);
    }
}

void TFieldList::ClearFields()
{
    for (auto &entry : Entries) {
        TTarvilexField &field = *entry.Field;
        // All-zero bytes read as 0, false, an empty string (length byte 0) and 0.0.
        if (field.Data) std::memset(field.Data, 0, std::size_t(FieldSize(field)));
    }
}

std::string TFieldList::DisplayText(std::string_view name, bool replaceFloatSeparator,
                                    const dictionary::TOutputSettings &settings) const
{
    const int index = IndexOfField(name);
    if (index < 0) return std::string();
    const TEntry &entry = Entries[std::size_t(index)];
    const TTarvilexField &field = *entry.Field;
    // A plain text slot: its text depends on its bytes alone. Rows one after
    // the other mostly repeat such texts (names, cost centres, zones), so the
    // last one made is kept with the bytes it was made from.
    if (field.FieldType == ftString && field.Data && name != "STRDATE" && name != "STRDATETIME") {
        // The key is the length byte plus the characters it counts, so bytes past the text do not
        // spoil a hit.
        const std::string_view bytes(reinterpret_cast<const char *>(field.Data), std::size_t(StoredStringLength(field)) + 1);
        if (!entry.TextKept || bytes != entry.KeptBytes) {
            entry.KeptBytes.assign(bytes);
            entry.KeptText = FieldAsText(field);
            entry.TextKept = true;
        }
        // The kept text serves any settings and separator choice, as a plain text slot ignores
        // both.
        return entry.KeptText;
    }
    return FieldAsDisplayText(field, name, settings, replaceFloatSeparator);
}

}  // namespace model
