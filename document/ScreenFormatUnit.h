#pragma once
// The screen format ("Screen.XML"): per shown depth D an element "_"D that
// remembers the control-break panel width, the record grid's column widths
// and, per level, the level panel height and the level grid's column widths.
#include "platform/XmlDocumentUnit.h"

#include <optional>
#include <vector>

namespace document {

class TOpenList;
struct TDataModules;

// The screen format of an open list: "Screen.XML" of its list-format
// directory when there is one that can be read (one that cannot is logged
// and ignored), else the one the list carries, else an empty one.
platform::TXmlDocument LoadScreenFormat(const TOpenList &list, const TDataModules &modules);
// Writes "Screen.XML" into the list-format directory where it exists, or
// creates the per-user one first; raises when it cannot be written.
void SaveScreenFormat(const platform::TXmlDocument &screenFormat, const TOpenList &list);

// The widths and heights of the window that the screen format keeps.
struct TScreenLayout {
    int PanelWidth = 0;
    std::vector<int> ColumnWidths;
    std::vector<int> LevelHeights;
    std::vector<std::vector<int>> LevelColumnWidths;
};

// What a present depth element asks for; values it lacks stay unset.
struct TStoredLayout {
    std::optional<int> PanelWidth;
    std::vector<std::optional<int>> ColumnWidths;
    std::vector<std::optional<int>> LevelHeights;
    std::vector<std::vector<std::optional<int>>> LevelColumnWidths;
};

class TScreenFormat {
public:
    explicit TScreenFormat(platform::TXmlDocument &document) : Document(document) {}

    // A present depth element yields its values for the window's current
    // shape; a missing one, or one with a value that is no number (logged),
    // is created from current and nothing is returned.
    std::optional<TStoredLayout> Apply(int depth, const TScreenLayout &current);
    void StoreColumnWidths(int depth, const std::vector<int> &widths);
    void StoreLevelHeights(int depth, const std::vector<int> &heights);
    void StorePanelWidth(int depth, int width);
    void StoreLevelColumnWidths(int depth, int level, int height, const std::vector<int> &widths);

private:
    // The values of a present depth element; raises on one that is no number.
    std::optional<TStoredLayout> Stored(int depth, const TScreenLayout &current) const;
    pugi::xml_node DepthElement(int depth) const;
    platform::TXmlDocument &Document;
};

}  // namespace document
