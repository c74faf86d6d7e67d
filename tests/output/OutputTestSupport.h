#pragma once
// A list written with the project's writer, opened, and a format given as
// XML text: what the writer tests start from.
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "formats/ListFormatModuleUnit.h"
#include "output/CSVUnit.h"
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace outputtest {

// A `listformat` document with the given root attributes and `page` content.
inline std::string FormatText(const std::string &attributes, const std::string &bands)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><listformat name=\"t\" formattype=\"csv\" " + attributes +
           "><page>" + bands + "</page></listformat>";
}

class TOutputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProgramFolderForTesting(Folder.Path());
        dictionary::SetStartupSeparatorsForTesting('-', '.', ':');
        Modules = std::make_unique<document::TDataModules>();
        List = std::make_unique<document::TOpenList>(*Modules);
    }
    void TearDown() override
    {
        List.reset();
        Modules.reset();
        dictionary::SetStartupSeparatorsForTesting('/', '.', ':');
        dictionary::SetLanguageIndex(0);
    }

    void Open(const fixtures::TListOptions &options, const std::vector<fixtures::TCall> &calls = fixtures::SampleCalls())
    {
        const std::string path = Folder.File("calls.TarvilexList");
        fixtures::WriteList(path, options, calls);
        ASSERT_TRUE(List->OpenListFile(path));
    }

    // The CSV bytes of the open list written with the format.
    std::string Csv(const std::string &format)
    {
        const auto job = Job(format);
        const std::string target = Folder.File("out.csv");
        output::WriteCsvFile(target, *job);
        return testsupport::ReadFile(target);
    }

    // An output of the open list with the format, as a command prepares it.
    std::unique_ptr<document::TOutputJob> Job(const std::string &format)
    {
        platform::TXmlDocument document;
        document.LoadFromText(format);
        return std::make_unique<document::TOutputJob>(*List, document);
    }

    testsupport::TTempFolder Folder;
    std::unique_ptr<document::TDataModules> Modules;
    std::unique_ptr<document::TOpenList> List;
};

}  // namespace outputtest
