#pragma once
// Reads the container of a list file in its order: the header, the first
// text, the remark, the generation document, then (once the records are
// known) the record area, the summary entries of every level and the zone
// totals. Every length and count is checked against the file before it is
// used, so a damaged file is refused, never read past or allocated for.
#include "dictionary/DateTimeUnit.h"
#include "platform/StreamUnit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace document {

// A list file that cannot be opened; the text names the file and the fault.
class TOpenListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int ContainerHeaderSize = 73;

struct TContainerHeader {
    std::array<std::uint8_t, ContainerHeaderSize> Bytes{};
    dictionary::TDateTime GenerationTime = 0;
    std::int32_t RecordCount = 0;          // N
    dictionary::TDateTime PeriodFirst = 0;
    dictionary::TDateTime PeriodLast = 0;
    std::int32_t GenerationLength = 0;     // X
};

class TListContainerReader {
public:
    // Opens the file; a missing file or one that is not a regular file is refused.
    explicit TListContainerReader(const std::string &path);

    TContainerHeader ReadHeader();
    std::string ReadRemark();              // skips the first text; UTF-8
    std::string ReadGenerationText(std::int32_t length);
    std::int64_t Position() const { return Stream->Position(); }
    std::int64_t FileSize() const { return Stream->Size(); }

    void SkipRecordArea(std::int64_t count, std::int64_t recordLength);
    // The entry count of a level and where its entries start; skips them.
    struct TLevelArea {
        std::int32_t Entries = 0;
        std::int64_t Position = 0;
    };
    TLevelArea ReadLevelArea(int level, std::int64_t entryLength);
    std::vector<std::uint8_t> ReadZoneTotals(std::size_t bytes);

    [[noreturn]] void Fail(const std::string &what) const;
    // Checks that count bytes from the current position lie inside the file.
    void Need(std::int64_t count, const std::string &what) const;
    // The same for count items of length bytes each.
    void NeedArray(std::int64_t count, std::int64_t length, const std::string &what) const;

private:
    std::int32_t ReadLength(const std::string &what);
    std::string Path;
    std::unique_ptr<platform::TFileStream> Stream;
};

}  // namespace document
