// Lists the window cannot show whole: no exception may leave an event handler.
// A list whose views cannot be built is refused at open, a screen format that
// cannot be read is ignored, a record that cannot be shown is marked and
// logged once, and a group whose members lie outside its level shows none.
#include "tests/app/MainWindowFixture.h"
#include "app/ControlBreakPanelUnit.h"
#include "app/ListViewUnit.h"
#include "document/DataModulesUnit.h"
#include "platform/FileUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <climits>

namespace {

class HostileList : public apptest::TMainWindowFixture {
protected:
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        ShowForm();
    }
    std::string Log() const
    {
        const std::string path = Folder.File(platform::ExtractFileName(platform::ChangeFileExt(platform::ProgramPath(), ".LOG")));
        return platform::FileExists(path) ? testsupport::ReadFile(path) : std::string();
    }
    static std::size_t Occurrences(const std::string &text, const std::string &part)
    {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    std::string Text(int column, int row) { return Form->DrawGrid1->CellText(column, row).toStdString(); }
    app::TLevelGrid &Level(int level) { return *Form->LevelPanels().Grid(level); }
};

}  // namespace

TEST_F(HostileList, ListsWhoseViewsCannotBeBuiltAreRefusedAndThePreviousStays)
{
    const std::string good = Write("good.TarvilexList");
    ASSERT_TRUE(Form->OpenListFile(good)) << Form->LastError();

    fixtures::TListOptions statistics;   // no zone flags
    statistics.Kind = "statistics";
    statistics.Levels = 0;
    fixtures::TListOptions notBoolean;
    notBoolean.Replacements = {{"visible=\"true\"", "visible=\"maybe\""}};
    const struct {
        const char *Name;
        fixtures::TListOptions Options;
    } cases[] = {{"statistics without zone flags", statistics}, {"break key visible not a boolean", notBoolean}};
    for (const auto &c : cases) {
        const std::string path = Write("bad.TarvilexList", c.Options);
        EXPECT_FALSE(Form->OpenListFile(path)) << c.Name;
        EXPECT_NE(Form->LastError().find(path + ": the list type cannot be shown"), std::string::npos)
            << c.Name << ": " << Form->LastError();
        EXPECT_EQ(Form->Panel6->text(), "Calls") << c.Name;
        EXPECT_NE(Form->windowTitle().toStdString().find("[good.TarvilexList]"), std::string::npos) << c.Name;
        EXPECT_EQ(Text(3, 1), "12.50") << c.Name;   // the good list is still read
        (void)Form->grab();
    }
}

TEST_F(HostileList, AScreenFormatThatCannotBeReadIsIgnored)
{
    fixtures::TListOptions options;
    options.Formats = "<f><listformat name=\"s\" formattype=\"screen\"><_2 controlbreakwidth=\"wide\">"
                      "<column0 width=\"x\"/><controlbreak0 height=\"1.5\"/></_2></listformat></f>";
    ASSERT_TRUE(Form->OpenListFile(Write("screen.TarvilexList", options))) << Form->LastError();
    (void)Form->grab();
    EXPECT_NE(Log().find("ScreenFormatUnit: Screen format ignored"), std::string::npos) << Log();
    EXPECT_EQ(Text(1, 1), "201");
}

TEST_F(HostileList, RecordsThatCannotBeShownAreMarkedAndLoggedOnce)
{
    // STRDATE holds a compact date; these hold the cost centres' names.
    fixtures::TListOptions options;
    options.Levels = 1;
    options.Replacements = {{"COSTCENTER", "STRDATE"}};
    ASSERT_TRUE(Form->OpenListFile(Write("dates.TarvilexList", options))) << Form->LastError();
    EXPECT_EQ(Text(0, 1), "#Error");
    EXPECT_EQ(Text(1, 1), "201");   // the record's other cells are shown
    for (int i = 0; i < 2; ++i) (void)Form->DrawGrid1->grab();   // painted twice
    const std::string log = Log();
    EXPECT_EQ(Occurrences(log, "record 1 cannot be shown: LanguageUnit: Invalid date"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "record 2 cannot be shown: LanguageUnit: Invalid date"), 1u) << log;
}

TEST_F(HostileList, AGroupWhoseMembersLeaveTheLevelShowsNone)
{
    std::string bytes = testsupport::ReadFile(Write("range.TarvilexList"));
    // The first record of level 0 opens its group at INT_MIN: the entry
    // count, then First of entry 1, just after the four 42-byte records.
    const auto int32At = [&](std::size_t at) {
        return platform::ReadLE32(reinterpret_cast<const std::uint8_t *>(bytes.data() + at));
    };
    const std::size_t l1 = std::size_t(int32At(73)), l2 = std::size_t(int32At(77 + l1));
    const std::size_t p0 = 81 + l1 + l2 + std::size_t(int32At(69));
    ASSERT_EQ(int32At(p0 + 4 * 42), 2);
    platform::WriteLE32(reinterpret_cast<std::uint8_t *>(bytes.data() + p0 + 4 * 42 + 4), INT_MIN);
    testsupport::WriteFile(Folder.File("range.TarvilexList"), bytes);

    ASSERT_TRUE(Form->OpenListFile(Folder.File("range.TarvilexList"))) << Form->LastError();
    (void)Form->grab();
    EXPECT_EQ(Level(1).RowCount(), 1);   // the header row only
    EXPECT_EQ(Form->DrawGrid1->RowCount(), 1);
    EXPECT_NE(Log().find("range.TarvilexList: the summary entry 1 of control-break level 0 has the member range "
                         "-2147483648..2 outside 1..3"),
              std::string::npos)
        << Log();
    // The other group is whole.
    Level(0).SetRow(2);
    Form->SelectLevelGroup(0);
    EXPECT_EQ(Text(1, 1), "301");
}
