#include "document/DataModulesUnit.h"
#include "document/ListOutputUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using formats::TEntryKind;
using formats::TPlanEntry;

namespace {

class ListOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProgramFolderForTesting(Folder.Path());
        Modules = std::make_unique<document::TDataModules>();
        List = std::make_unique<document::TOpenList>(*Modules);
    }
    void Open(const fixtures::TListOptions &options)
    {
        const std::string path = Folder.File("calls.TarvilexList");
        fixtures::WriteList(path, options);
        ASSERT_TRUE(List->OpenListFile(path));
    }
    std::vector<TPlanEntry> Plan(int formatLevel)
    {
        const auto set = List->NewReadSet();
        return document::BuildOutputPlan(*List, *set, formatLevel).Entries();
    }
    // A job of the open list with a format of the given root attributes.
    std::unique_ptr<document::TOutputJob> Job(const std::string &attributes)
    {
        platform::TXmlDocument format;
        format.LoadFromText("<listformat " + attributes + "/>");
        return std::make_unique<document::TOutputJob>(*List, format);
    }
    testsupport::TTempFolder Folder;
    std::unique_ptr<document::TDataModules> Modules;
    std::unique_ptr<document::TOpenList> List;
};

TPlanEntry Items(int first, int count, int level) { return {TEntryKind::Items, first, count, level}; }
TPlanEntry Header(int first, int level) { return {TEntryKind::GroupHeader, first, 1, level}; }
TPlanEntry Subtotal(int first, int level) { return {TEntryKind::Subtotal, first, 1, level}; }
const TPlanEntry End{TEntryKind::End, 0, 0, 0};

}  // namespace

TEST_F(ListOutput, PlanOfATwoLevelList)
{
    // Cost centres: Pénzügy (extensions 201, 202), Értékesítés (301);
    // records: 201, 201, 202, 301.
    Open({});
    EXPECT_EQ(Plan(0), (std::vector<TPlanEntry>{
                           Header(1, 0), Header(1, 1), Items(1, 2, 2), Subtotal(1, 1),
                           Header(2, 1), Items(3, 1, 2), Subtotal(2, 1), Subtotal(1, 0),
                           Header(2, 0), Header(3, 1), Items(4, 1, 2), Subtotal(3, 1), Subtotal(2, 0), End}));
    // Format level 1 stops at the extension groups.
    EXPECT_EQ(Plan(1), (std::vector<TPlanEntry>{Header(1, 0), Items(1, 2, 1), Subtotal(1, 0), Header(2, 0),
                                                Items(3, 1, 1), Subtotal(2, 0), End}));
    // S = 0: one run over all groups of level 0; a level beyond the list's
    // levels gives the same instead of reaching past them.
    EXPECT_EQ(Plan(2), (std::vector<TPlanEntry>{Items(1, 2, 0), End}));
    EXPECT_EQ(Plan(5), (std::vector<TPlanEntry>{Items(1, 2, 0), End}));
}

TEST_F(ListOutput, PlanWithoutLevelsIsOneRun)
{
    fixtures::TListOptions options;
    options.Levels = 0;
    Open(options);
    EXPECT_EQ(Plan(0), (std::vector<TPlanEntry>{Items(1, 4, 0), End}));
    // A format that hides levels the list does not have still shows the records.
    EXPECT_EQ(Plan(1), (std::vector<TPlanEntry>{Items(1, 4, 0), End}));
    const auto job = Job("level=\"1\"");
    document::TListValues values(*job);
    List->ReadItemRecord(*job->ReadSet, 3);
    EXPECT_EQ(values.ItemValue("EXTENSION"), "301");
}

TEST_F(ListOutput, ValueProvidersReadTheJobsSet)
{
    dictionary::SetStartupSeparatorsForTesting('/', '.', ':');
    Open({});
    const auto job = Job("");
    document::TListValues values(*job);
    // The display set is elsewhere: the outputs must not depend on it.
    List->ReadItemRecord(List->Display, 0);
    List->ReadItemRecord(*job->ReadSet, 2);
    EXPECT_EQ(values.ItemValue("EXTENSION"), "202");
    EXPECT_EQ(values.ItemValue("COST"), "30.00");
    List->ReadBreakRecord(*job->ReadSet, 1, 1);
    EXPECT_EQ(values.ControlBreakValue(1, "EXTENSION"), "201");
    EXPECT_EQ(values.SubtotalValue(1, "counter"), "2");
    EXPECT_EQ(values.SubtotalValue(1, "COST_T"), "14.75");
    EXPECT_EQ(values.SubtotalValue(1, "COST"), "");        // no counter without a slot
    EXPECT_EQ(values.SubtotalValue(1, "DURATION"), "0:01:15");
    EXPECT_EQ(values.SubtotalValue(1, "PIECE_0"), "1");     // zone 0 of extension 201
    EXPECT_EQ(values.TotalValue("COST"), "145.50");
    EXPECT_EQ(values.TotalValue("PRICE"), "145.50");
    EXPECT_EQ(values.TotalValue("counter"), "4");
    EXPECT_EQ(values.TotalValue("IMPULSE_T"), "14");
    EXPECT_EQ(values.TotalValue("EXTENSION"), "");
    // A format of level 1 reads its rows from the extension groups.
    const auto levelJob = Job("level=\"1\"");
    document::TListValues levelValues(*levelJob, *job->ReadSet);
    EXPECT_EQ(levelValues.ItemValue("counter"), "2");
    EXPECT_EQ(levelValues.ItemValue("EXTENSION"), "201");
    try {
        values.TotalValue("CALLS_T");
        FAIL() << "an unknown counter was accepted";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "CounterNamesUnit: Invalid field name: CALLS");
    }
}
