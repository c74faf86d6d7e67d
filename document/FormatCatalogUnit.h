#pragma once
// The formats an output can use: those carried in a `formats` element (the
// list's own, or a job's outerposting) and the format files of a folder, with
// their kinds and levels. The format selection lists them, the batch job
// finds them by name; each is loaded into a document of its own.
#include "platform/XmlDocumentUnit.h"

#include <string>
#include <vector>

namespace document {

struct TDataModules;

// Format kinds as the selection offers them.
enum class TFormatKind { Print = 0, Csv = 1, Excel = 2 };
const char *FormatTypeOfKind(TFormatKind kind);   // "normal", "csv", "excel"

struct TFormatEntry {
    std::string Name;             // `name`, possibly in both languages
    std::string Level;            // `level` as written
    std::string FormatType;       // `formattype`
    std::string FormatFileName;   // carried: the `formatfilename` of its entry
    std::string Path;             // a format file; empty for a carried format
    int Position = -1;            // carried: its child index in `formats`
    bool Carried() const { return Path.empty(); }
};

// The carried formats, in document order.
std::vector<TFormatEntry> CarriedFormats(pugi::xml_node formats);
// The list's own `formats` element.
pugi::xml_node ListFormats(const TDataModules &modules);
// The readable format files ("*.XML", any case) of a folder, by name; a file
// that cannot be read is logged and left out.
std::vector<TFormatEntry> FormatFilesIn(const std::string &folder);
// One format file; raises when it cannot be read.
TFormatEntry ReadFormatFile(const std::string &path);

// The entry's format as a document of its own; raises when it cannot be read.
platform::TXmlDocument LoadFormat(pugi::xml_node formats, const TFormatEntry &entry);

}  // namespace document
