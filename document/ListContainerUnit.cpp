/*
 * Reads a list container file piece by piece, checking before each read that the bytes it needs
 * lie within the file and otherwise raising TOpenListError with the path, the part and the
 * offending numbers. Each method reads from the stream's current position and leaves it past what
 * it read, so the callers must call them in the order of the file's parts.
 */
#include "document/ListContainerUnit.h"

#include "platform/CodePageUnit.h"
#include "platform/FileUnit.h"

#include <cmath>

namespace document {

namespace {

// Days from 1899-12-30 of 0001-01-01 and of the day after 9999-12-31.
constexpr double FirstValidDay = -693593.0;
constexpr double PastLastValidDay = 2958466.0;

bool IsValidDate(dictionary::TDateTime value)
{
    // NaN and infinities fail first; 0.0, day 1899-12-30, passes and 2958466.0 fails.
    return std::isfinite(value) && value >= FirstValidDay && value < PastLastValidDay;
}

}  // namespace

TListContainerReader::TListContainerReader(const std::string &path) : Path(path)
{
    // A FIFO or a device would block or never end.
    if (platform::PathExists(path) && !platform::FileExists(path)) Fail("not a regular file");
    try {
        Stream = std::make_unique<platform::TFileStream>(path, platform::TFileStream::TMode::Read);
    } catch (const platform::TStreamError &e) {
        throw TOpenListError(std::string("OpenListUnit: ") + e.what());
    }
}

void TListContainerReader::Fail(const std::string &what) const
{
    throw TOpenListError("OpenListUnit: " + Path + ": " + what);
}

void TListContainerReader::Need(std::int64_t count, const std::string &what) const
{
    // Comparing with the bytes left avoids adding to the position: with size 100 and position 90,
    // a count of 10 passes and 11 fails.
    if (count < 0 || count > Stream->Size() - Stream->Position())
        Fail(what + " does not fit in the file (" + std::to_string(count) + " bytes needed at offset " +
             std::to_string(Stream->Position()) + ", the file has " + std::to_string(Stream->Size()) + ")");
}

void TListContainerReader::NeedArray(std::int64_t count, std::int64_t length, const std::string &what) const
{
    // Divided, not multiplied: a hostile count times a length may overflow.
    const std::int64_t room = Stream->Size() - Stream->Position();
    // With 100 bytes left and a length of 8, up to 12 entries pass and 13 fail; a count of 0
    // always passes.
    if (count > 0 && (length <= 0 || count > room / length))
        Fail(what + " does not fit in the file (" + std::to_string(count) + " times " + std::to_string(length) +
             " bytes at offset " + std::to_string(Stream->Position()) + ", the file has " +
             std::to_string(Stream->Size()) + ")");
}

std::int32_t TListContainerReader::ReadLength(const std::string &what)
{
    // Reads the 4-byte length and checks that many bytes remain, but leaves them unread.
    Need(4, "the length of " + what);
    const std::int32_t length = Stream->ReadInt32();
    if (length < 0) Fail("the length of " + what + " is negative (" + std::to_string(length) + ")");
    Need(length, what);
    return length;
}

TContainerHeader TListContainerReader::ReadHeader()
{
    TContainerHeader header;
    Need(ContainerHeaderSize, "the container header");
    Stream->ReadBuffer(header.Bytes.data(), header.Bytes.size());
    // Fields are read little-endian at fixed offsets of the header bytes, and checked only after
    // the whole header has been read.
    header.GenerationTime = platform::ReadLEDouble(&header.Bytes[41]);
    header.RecordCount = platform::ReadLE32(&header.Bytes[49]);
    header.PeriodFirst = platform::ReadLEDouble(&header.Bytes[53]);
    header.PeriodLast = platform::ReadLEDouble(&header.Bytes[61]);
    header.GenerationLength = platform::ReadLE32(&header.Bytes[69]);
    if (header.RecordCount < 0) Fail("the record count is negative (" + std::to_string(header.RecordCount) + ")");
    if (header.GenerationLength < 0)
        Fail("the length of the generation document is negative (" + std::to_string(header.GenerationLength) + ")");
    const struct {
        const char *Name;
        dictionary::TDateTime Value;
    } dates[] = {{"generation time", header.GenerationTime},
                 {"first day of the period", header.PeriodFirst},
                 {"last day of the period", header.PeriodLast}};
    for (const auto &date : dates)
        if (!IsValidDate(date.Value)) Fail(std::string("the ") + date.Name + " is no date between the years 1 and 9999");
    return header;
}

std::string TListContainerReader::ReadRemark()
{
    const std::int32_t firstTextLength = ReadLength("the first text");
    // The first text is skipped, its length already checked, so the seek stays inside the file;
    // only the remark is kept, decoded from the system code page.
    Stream->Seek(Stream->Position() + firstTextLength);
    std::string remark(std::size_t(ReadLength("the remark")), '\0');
    Stream->ReadBuffer(remark.data(), remark.size());
    return platform::SystemCodePage().Decode(remark);
}

std::string TListContainerReader::ReadGenerationText(std::int32_t length)
{
    // The length comes from the caller, so it is checked here.
    Need(length, "the generation document");
    std::string text(std::size_t(length), '\0');
    Stream->ReadBuffer(text.data(), text.size());
    return text;
}

void TListContainerReader::SkipRecordArea(std::int64_t count, std::int64_t recordLength)
{
    // Checked whatever the count; once NeedArray passes, count times recordLength fits in the
    // bytes left and cannot overflow.
    if (recordLength <= 0) Fail("the list type has no columns");
    NeedArray(count, recordLength, "the record area");
    Stream->Seek(Stream->Position() + count * recordLength);
}

TListContainerReader::TLevelArea TListContainerReader::ReadLevelArea(int level, std::int64_t entryLength)
{
    const std::string what = "control-break level " + std::to_string(level);
    Need(4, "the entry count of " + what);
    TLevelArea area;
    area.Entries = Stream->ReadInt32();
    if (area.Entries < 0) Fail("the entry count of " + what + " is negative (" + std::to_string(area.Entries) + ")");
    // Position is the start of the entries, kept for reading them later, while the stream moves
    // past them to the next part.
    area.Position = Stream->Position();
    NeedArray(area.Entries, entryLength, "the entries of " + what);
    Stream->Seek(area.Position + std::int64_t(area.Entries) * entryLength);
    return area;
}

std::vector<std::uint8_t> TListContainerReader::ReadZoneTotals(std::size_t bytes)
{
    // The totals are returned as raw bytes, without decoding.
    Need(std::int64_t(bytes), "the zone totals");
    std::vector<std::uint8_t> totals(bytes);
    Stream->ReadBuffer(totals.data(), totals.size());
    return totals;
}

}  // namespace document
