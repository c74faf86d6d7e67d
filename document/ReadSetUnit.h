#pragma once
// Read sets: a stream on the list file with the records that decode it. The
// window reads through one, every output through one of its own, so that
// none moves another's position. All are built alike from the list's record
// layout, resolved once when the list is opened.
#include "model/CollectRecordUnit.h"
#include "model/ControlBreakUnit.h"
#include "model/DataRecordUnit.h"
#include "platform/StreamUnit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {
class TListFieldsModule;
}

namespace document {

struct TFieldShape {
    std::string Id;
    std::uint8_t Type = 0;
    std::int32_t Length = 0;   // declared length of a string
};

// The records of a list: the item record's columns and, per control-break
// level (outermost first), its key fields and where its summary entries lie.
struct TRecordLayout {
    struct TLevel {
        std::vector<TFieldShape> Keys;
        std::int32_t Entries = 0;
        std::int64_t Position = 0;   // file offset of the level's first entry
    };
    bool Detailed = false;           // item records are data records, else collect records
    int SlotCount = 1;               // summarized zones + 1
    std::vector<TFieldShape> Columns;
    std::vector<TLevel> Levels;

    // Bytes of one item record and of one summary entry of a level, without
    // building a record: a hostile layout is refused before any allocation.
    std::int64_t ItemLength() const;
    std::int64_t EntryLength(int level) const;
};

// The column and key fields of a list type (its `columns` and
// `controlbreaks` elements) typed by the list fields; an unknown field raises.
TRecordLayout ResolveRecordLayout(const pugi::xml_node &listType, const model::TListFieldsModule &fields, bool detailed,
                                  int slotCount);

struct TReadSet {
    std::unique_ptr<platform::TFileStream> Stream;
    std::unique_ptr<model::TTarvilexDataRecord> DataRecord;            // detailed lists
    std::unique_ptr<model::TCollectRecord> CollectRecord;              // the other kinds
    std::vector<std::unique_ptr<model::TControlBreak>> ControlBreaks;  // outermost first
};

// A read set over the file at path; raises platform::TStreamError when the
// file cannot be opened.
std::unique_ptr<TReadSet> BuildReadSet(const std::string &path, const TRecordLayout &layout);

}  // namespace document
