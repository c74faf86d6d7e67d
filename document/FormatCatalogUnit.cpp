/*
 * Lists the formats an output can choose and loads one of them, either a `listformat` element
 * carried inside a child of a `formats` element, found again by child position, or a format file
 * of a folder, found by path. An entry's name, level and format type come from the root attributes
 * of its format; LoadFormat picks Position or Path by Carried() and returns the format as a
 * separate document.
 */
#include "document/FormatCatalogUnit.h"

#include "document/DataModulesUnit.h"
#include "model/TarvilexDataModuleUnit.h"
#include "platform/FileUnit.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace document {

namespace {

TFormatEntry EntryOf(pugi::xml_node format)
{
    TFormatEntry entry;
    entry.Name = platform::AttributeText(format, "name");
    entry.Level = platform::AttributeText(format, "level");
    entry.FormatType = platform::AttributeText(format, "formattype");
    return entry;
}

bool HasXmlExtension(const std::string &path)
{
    std::string ext = platform::ExtractFileExt(path);
    // The extension is compared upper-cased, so "a.xml" and "b.Xml" are both accepted.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return ext == ".XML";
}

}  // namespace

const char *FormatTypeOfKind(TFormatKind kind)
{
    switch (kind) {
    case TFormatKind::Print: return "normal";
    case TFormatKind::Csv: return "csv";
    case TFormatKind::Excel: return "excel";
    }
    return "";
}

std::vector<TFormatEntry> CarriedFormats(pugi::xml_node formats)
{
    std::vector<TFormatEntry> entries;
    // Position counts every element child, including those without a `listformat`, so that it
    // matches the index ElementChild uses when loading; a first child without one and a second
    // with one give a single entry with Position 1.
    int position = 0;
    for (pugi::xml_node child : platform::ElementChildren(formats)) {
        if (const pugi::xml_node format = child.child("listformat")) {
            TFormatEntry entry = EntryOf(format);
            entry.FormatFileName = platform::AttributeText(child, "formatfilename");
            entry.Position = position;
            entries.push_back(std::move(entry));
        }
        ++position;
    }
    return entries;
}

pugi::xml_node ListFormats(const TDataModules &modules)
{
    return modules.ListGeneration.ListGeneration.Document().child("listgeneration").child("formats");
}

TFormatEntry ReadFormatFile(const std::string &path)
{
    platform::TXmlDocument format;
    format.LoadFromFile(path);
    TFormatEntry entry = EntryOf(format.Root());
    entry.Path = path;
    return entry;
}

std::vector<TFormatEntry> FormatFilesIn(const std::string &folder)
{
    std::vector<std::string> files;
    std::error_code error;
    // A folder that cannot be opened leaves the iterator at its end and gives an empty list
    // instead of an exception.
    for (const auto &item : std::filesystem::directory_iterator(folder, error)) {
        const std::string path = item.path().string();
        // "Screen.XML" is left out by exact, case-sensitive name.
        if (item.is_regular_file(error) && HasXmlExtension(path) && platform::ExtractFileName(path) != "Screen.XML")
            files.push_back(path);
    }
    // All paths share the folder prefix, so sorting them orders the files by name.
    std::sort(files.begin(), files.end());
    std::vector<TFormatEntry> entries;
    for (const std::string &path : files) {
        try {
            entries.push_back(ReadFormatFile(path));
        } catch (const std::exception &e) {
            // One unreadable file must not hide the others.
            model::WriteLogLineQuietly(std::string("FormatCatalogUnit: Format file ignored: ") + e.what());
        }
    }
    return entries;
}

platform::TXmlDocument LoadFormat(pugi::xml_node formats, const TFormatEntry &entry)
{
    platform::TXmlDocument format;
    // A carried format is reparsed from its element's XML text, so the returned document holds
    // nodes of its own, not the list's.
    if (entry.Carried())
        format.LoadFromText(platform::ElementXml(platform::ElementChild(formats, entry.Position).child("listformat")));
    else
        format.LoadFromFile(entry.Path);
    return format;
}

}  // namespace document
