/*
 * Loads, keeps and saves the window's remembered layout: an XML document with one child of the
 * root per shown depth, named "_" plus the depth. LoadScreenFormat takes the last usable source in
 * this order: a blank screen format, each screen format the list generation carries, then
 * Screen.XML from the list-format directory. TScreenFormat works on that document by reference.
 * Apply either returns a depth's stored values or writes the window's current ones as a new
 * element, and the Store methods then update elements that exist. SaveScreenFormat writes the
 * document back.
 */
#include "document/ScreenFormatUnit.h"

#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "model/TarvilexDataModuleUnit.h"
#include "platform/FileUnit.h"

#include <string>

namespace document {

namespace {

// Builds element names such as "_2" or "column0".
std::string Name(const char *prefix, int index) { return prefix + std::to_string(index); }

std::optional<int> StoredValue(pugi::xml_node node, const char *attribute)
{
    // A missing element or attribute gives an unset value rather than an error; a present
    // attribute that is no number raises from AttributeAsInteger.
    if (!node || !node.attribute(attribute)) return std::nullopt;
    return platform::AttributeAsInteger(node, attribute);
}

void Write(pugi::xml_node node, const char *attribute, int value)
{
    pugi::xml_attribute a = node.attribute(attribute);
    // The attribute is appended only once, so repeated writes overwrite instead of duplicating it.
    if (!a) a = node.append_attribute(attribute);
    a.set_value(std::to_string(value).c_str());
}

pugi::xml_node Child(pugi::xml_node parent, const std::string &name)
{
    pugi::xml_node child = parent.child(name.c_str());
    // Reuses the first child of that name, or appends one.
    return child ? child : parent.append_child(name.c_str());
}

}  // namespace

platform::TXmlDocument LoadScreenFormat(const TOpenList &list, const TDataModules &modules)
{
    platform::TXmlDocument screen;
    // The starting document is an empty screen listformat with the list's language; it is kept
    // only when no later source loads.
    screen.LoadFromText("<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?>"
                        "<listformat name=\"\" formattype=\"screen\" language=\"" +
                        std::to_string(list.Language) + "\"/>");
    // Every carried format is tried: each screen-type one that parses replaces the previous, so
    // the last one wins; one that fails to parse is logged and skipped.
    for (pugi::xml_node carried : platform::ElementChildren(modules.ListGeneration.ListGeneration.Root().child("formats"))) {
        const pugi::xml_node format = carried.child("listformat");
        if (!format || platform::AttributeText(format, "formattype") != "screen") continue;
        try {
            platform::TXmlDocument carriedScreen;
            carriedScreen.LoadFromText(platform::ElementXml(format));
            screen = std::move(carriedScreen);
        } catch (const std::exception &e) {
            model::WriteLogLineQuietly(std::string("ScreenFormatUnit: Carried screen format ignored: ") + e.what());
        }
    }
    // The loaded document's file name is cleared; SaveScreenFormat gives the path itself when
    // saving.
    screen.FileName.clear();
    const std::string file = list.ListFormatDirectory + "/Screen.XML";
    // A readable Screen.XML replaces the carried or blank format; an unreadable one is logged and
    // the earlier choice stays.
    if (!list.ListFormatDirectory.empty() && platform::FileExists(file)) {
        try {
            platform::TXmlDocument stored;
            stored.LoadFromFile(file);
            screen = std::move(stored);
        } catch (const std::exception &e) {
            // The list is still readable; its remembered widths start afresh.
            model::WriteLogLineQuietly(std::string("ScreenFormatUnit: Screen format ignored: ") + e.what());
        }
    }
    return screen;
}

void SaveScreenFormat(const platform::TXmlDocument &screenFormat, const TOpenList &list)
{
    // Without a directory nothing is saved; a missing directory is created only when the list owns
    // it, otherwise the save is skipped without a message.
    if (list.ListFormatDirectory.empty()) return;
    if (!platform::DirectoryExists(list.ListFormatDirectory)) {
        if (!list.OwnFormatDirectory) return;
        platform::CreateFolders(list.ListFormatDirectory);
    }
    screenFormat.SaveToFile(list.ListFormatDirectory + "/Screen.XML");
}

pugi::xml_node TScreenFormat::DepthElement(int depth) const
{
    return Document.Root().child(Name("_", depth).c_str());
}

std::optional<TStoredLayout> TScreenFormat::Apply(int depth, const TScreenLayout &current)
{
    try {
        if (std::optional<TStoredLayout> stored = Stored(depth, current)) return stored;
    } catch (const platform::TConversionError &e) {
        // A width that is no number: the depth starts afresh from the window.
        model::WriteLogLineQuietly(std::string("ScreenFormatUnit: Screen format ignored: ") + e.what());
        // The bad element is removed so that the one appended below is the only element for this
        // depth.
        Document.Root().remove_child(DepthElement(depth));
    }
    // The new element holds the panel width, one column child per grid column and one controlbreak
    // child per level with its height, but no level column widths.
    pugi::xml_node element = Document.Root().append_child(Name("_", depth).c_str());
    Write(element, "controlbreakwidth", current.PanelWidth);
    for (std::size_t i = 0; i < current.ColumnWidths.size(); ++i)
        Write(element.append_child(Name("column", int(i)).c_str()), "width", current.ColumnWidths[i]);
    for (std::size_t k = 0; k < current.LevelHeights.size(); ++k)
        Write(element.append_child(Name("controlbreak", int(k)).c_str()), "height", current.LevelHeights[k]);
    // Nothing is returned, so the caller keeps its current layout, which now matches what is
    // stored.
    return std::nullopt;
}

std::optional<TStoredLayout> TScreenFormat::Stored(int depth, const TScreenLayout &current) const
{
    if (const pugi::xml_node element = DepthElement(depth)) {
        TStoredLayout stored;
        stored.PanelWidth = StoredValue(element, "controlbreakwidth");
        // There is one entry per current column, so stored columns beyond the window's count are
        // ignored and missing ones stay unset; three current columns with only column0 stored give
        // {w, unset, unset}.
        for (std::size_t i = 0; i < current.ColumnWidths.size(); ++i)
            stored.ColumnWidths.push_back(StoredValue(element.child(Name("column", int(i)).c_str()), "width"));
        for (std::size_t k = 0; k < current.LevelHeights.size(); ++k) {
            const pugi::xml_node level = element.child(Name("controlbreak", int(k)).c_str());
            stored.LevelHeights.push_back(StoredValue(level, "height"));
            std::vector<std::optional<int>> columns;
            // Levels beyond LevelColumnWidths get an empty list of column widths.
            if (k < current.LevelColumnWidths.size())
                for (std::size_t j = 0; j < current.LevelColumnWidths[k].size(); ++j)
                    columns.push_back(StoredValue(level.child(Name("column", int(j)).c_str()), "width"));
            stored.LevelColumnWidths.push_back(std::move(columns));
        }
        return stored;
    }
    return std::nullopt;
}

void TScreenFormat::StoreColumnWidths(int depth, const std::vector<int> &widths)
{
    const pugi::xml_node element = DepthElement(depth);
    // Nothing is stored for a depth that has no element yet.
    if (!element) return;
    // A depth element without column widths (one a list carries for its
    // panel only) gets them now.
    for (std::size_t i = 0; i < widths.size(); ++i) Write(Child(element, Name("column", int(i))), "width", widths[i]);
}

void TScreenFormat::StoreLevelHeights(int depth, const std::vector<int> &heights)
{
    const pugi::xml_node element = DepthElement(depth);
    if (!element) return;
    for (std::size_t k = 0; k < heights.size(); ++k)
        if (pugi::xml_node level = element.child(Name("controlbreak", int(k)).c_str())) Write(level, "height", heights[k]);
}

void TScreenFormat::StorePanelWidth(int depth, int width)
{
    pugi::xml_node element = DepthElement(depth);
    // Unlike the other Store methods, this one creates a missing depth element, holding only the
    // panel width.
    if (!element) element = Document.Root().append_child(Name("_", depth).c_str());
    Write(element, "controlbreakwidth", width);
}

void TScreenFormat::StoreLevelColumnWidths(int depth, int level, int height, const std::vector<int> &widths)
{
    pugi::xml_node element = DepthElement(depth);
    if (!element) return;
    pugi::xml_node levelElement = element.child(Name("controlbreak", level).c_str());
    // A new level element also gets the given height, so level column widths are never stored
    // without a height.
    if (!levelElement) {
        levelElement = element.append_child(Name("controlbreak", level).c_str());
        Write(levelElement, "height", height);
    }
    for (std::size_t j = 0; j < widths.size(); ++j) Write(Child(levelElement, Name("column", int(j))), "width", widths[j]);
}

}  // namespace document
