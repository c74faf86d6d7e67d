/*
 * Builds a detail record on one byte buffer: each AddField reallocates, zeroes and re-points every
 * slot, ReadFrom fills the buffer in one block read, and FieldValueAsString decodes through the
 * base list's display rules.
 */
#include "model/DataRecordUnit.h"

namespace model {

void TTarvilexDataRecord::AddField(const std::string &name, std::unique_ptr<TTarvilexField> field)
{
    const int offset = Length();
    AppendField(name, std::move(field)).Offset = offset;
    Bytes.assign(std::size_t(FieldsLength()), 0);
    PlaceFields(Buffer());
}

std::string TTarvilexDataRecord::FieldValueAsString(std::string_view name) const
{
    return DisplayText(name, true, dictionary::ProgramSettings());
}

std::string TTarvilexDataRecord::FieldValueAsString(std::string_view name,
                                                    const dictionary::TOutputSettings &settings) const
{
    return DisplayText(name, true, settings);
}

void TTarvilexDataRecord::ReadFrom(platform::TStream &stream)
{
    if (!Bytes.empty()) stream.ReadBuffer(Bytes.data(), Bytes.size());
}

}  // namespace model
