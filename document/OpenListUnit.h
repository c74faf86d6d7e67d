#pragma once
// The open list: its container header, remark, record layout, the display
// read set, the control-break levels, the zone totals and the list-format
// directory. Plain C++, shared by the main window, the batch job and the
// outputs; what the window shows of it (depth, selection, screen format)
// belongs to the window.
#include "document/ListContainerUnit.h"
#include "document/ReadSetUnit.h"
#include "model/CollectRecordUnit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace document {

struct TDataModules;

class TOpenList {
public:
    explicit TOpenList(TDataModules &modules);
    TOpenList(TOpenList &&) noexcept;
    TOpenList &operator=(TOpenList &&) noexcept;
    ~TOpenList();

    // Opens the list at path. Returns false, doing nothing, when path is the
    // open list's own (the same text). A file that cannot be read raises
    // TOpenListError and leaves this object and the data modules as they were.
    bool OpenListFile(const std::string &path);

    // A further read set over the open list, for an output of its own.
    std::unique_ptr<TReadSet> NewReadSet() const;

    // Item record i (0-based) into the read set's item record.
    void ReadItemRecord(TReadSet &set, std::int64_t index) const;
    // Summary entry j (1-based) of level k into the read set's break object.
    void ReadBreakRecord(TReadSet &set, int level, std::int64_t entry) const;

    bool IsDetailed() const { return ListKind == "detailed"; }
    bool HasRecords() const { return Header.RecordCount > 0; }
    int LevelCount() const { return int(Layout.Levels.size()); }
    int ItemRecordLength() const { return RecordLength; }
    model::TCounterSlot ZoneTotal(int slot) const;
    const TDataModules &Modules() const { return *ModulesOfList; }

    std::string FileName;                  // "" before the first open
    TContainerHeader Header;
    std::string Remark;                    // UTF-8
    std::int64_t RecordAreaStart = 0;      // P0
    int RecordLength = 0;                  // R
    int SlotCount = 1;                     // summarized zones + 1
    TRecordLayout Layout;
    TReadSet Display;                      // the window's
    std::vector<std::uint8_t> ZoneTotals;  // SlotCount x 36
    // Where the format files and "Screen.XML" of the list type live: under the
    // list's user folder when that exists here (used only where the format
    // folder exists), else under the per-user data folder (OwnFormatDirectory,
    // created on the first save). "" for an empty list.
    std::string ListFormatDirectory;
    bool OwnFormatDirectory = false;
    std::string ListKind;                  // "type" of the list type
    std::string ListTitle;                 // in the list's language
    std::string SystemName;
    int Language = 0;

private:
    void Load(const std::string &path);
    TDataModules *ModulesOfList;
};

}  // namespace document
