/*
 * Builds the process's data modules and loads the XML files found beside the program into them,
 * collecting each load failure as a message in StartupErrors instead of stopping start-up.
 */
#include "document/DataModulesUnit.h"

#include "platform/FileUnit.h"

namespace document {

namespace {
void LoadBesideProgram(platform::TXmlDocument &doc, const char *fileName, std::vector<std::string> &errors)
{
    const std::string path = platform::ProgramFolder() + fileName;
    // A missing file is no error: the document is left as it was.
    if (!platform::FileExists(path)) return;
    try {
        doc.LoadFromFile(path);
    } catch (const std::exception &e) {
        errors.push_back(e.what());
    }
}
}  // namespace

// The dictionary comes first: every later creation may translate through it.
TDataModules::TDataModules()
    : Language(std::make_unique<dictionary::TLanguageModule>()), ConditionDescription(""), TarvilexData(""),
      ListFields(TarvilexData, ""), ListFormat(ListType, ListFields, *Language)
{
    // The dictionary's load error, when there is one, comes first in StartupErrors, then those of
    // the three files in this order.
    if (!Language->LoadError().empty()) StartupErrors.push_back(Language->LoadError());
    LoadBesideProgram(ListFields.ListFields, "ListFields.XML", StartupErrors);
    LoadBesideProgram(TarvilexData.TarvilexData, "TarvilexData.XML", StartupErrors);
    LoadBesideProgram(ConditionDescription.ConditionTypes, "ConditionTypes.XML", StartupErrors);
}

}  // namespace document
