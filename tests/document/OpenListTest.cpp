/*
 * Checks how TOpenList opens list files written by the fixtures: header fields, records and
 * control-break entries read through independent read sets, zone totals, the documents handed to
 * TDataModules, and where screen formats are loaded from and saved to. Damaged files are made by
 * patching bytes of a good detailed fixture at offsets that LayoutOf computes from the file's own
 * length fields. Every refused open must throw TOpenListError naming the file, and must leave the
 * list that was open before untouched. Entry ranges are checked lazily, when an output plan is
 * built, so those cases open first and fail afterwards.
 */
#include "document/DataModulesUnit.h"
#include "document/OpenListUnit.h"
#include "document/OutputJobUnit.h"
#include "document/ScreenFormatUnit.h"
#include "model/CollectRecordUnit.h"
#include "platform/FileUnit.h"
#include "platform/StreamUnit.h"
#include "tests/document/ListFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

using document::TOpenList;
using document::TOpenListError;

namespace {

// Every test runs with its own program folder, so that no shipped file is
// loaded and the log lands in the temporary folder.
class OpenList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is set before the modules and the list are built, so they look for
        // their files in the temporary folder.
        platform::SetProgramFolderForTesting(Folder.Path());
        testsupport::KeepUserDataIn(Folder);
        // Opening a list sets the global language index to the list's language, so each test
        // starts from 0.
        dictionary::SetLanguageIndex(0);
        Modules = std::make_unique<document::TDataModules>();
        List = std::make_unique<document::TOpenList>(*Modules);
    }
    void TearDown() override
    {
        // The list is built on *Modules, so it is released first.
        List.reset();
        Modules.reset();
        dictionary::SetLanguageIndex(0);
    }
    // The default options give the detailed list with two break levels (cost centre, extension)
    // and the four sample calls, in language 1.
    std::string Write(const std::string &name, const fixtures::TListOptions &options = {})
    {
        const std::string path = Folder.File(name);
        fixtures::WriteList(path, options);
        return path;
    }
    testsupport::TTempFolder Folder;
    std::unique_ptr<document::TDataModules> Modules;
    std::unique_ptr<document::TOpenList> List;
};

std::string Log(const testsupport::TTempFolder &folder)
{
    // The log file is named after the program with the extension .LOG and is looked for in the
    // temporary folder. With no log the result is empty, so a search in it simply fails.
    const std::string path = folder.File(platform::ExtractFileName(platform::ChangeFileExt(platform::ProgramPath(), ".LOG")));
    return platform::FileExists(path) ? testsupport::ReadFile(path) : std::string();
}

}  // namespace

TEST_F(OpenList, DetailedListWithTwoLevels)
{
    // This list is written with the default options: detailed kind, two break levels and four
    // sample calls.
    const std::string path = Write("calls.TarvilexList");
    ASSERT_TRUE(List->OpenListFile(path));
    EXPECT_EQ(List->ListKind, "detailed");
    EXPECT_EQ(List->Header.RecordCount, 4);
    EXPECT_EQ(List->Remark, "Megjegyzés");
    EXPECT_EQ(List->ListTitle, "Calls");            // language 1 of the list
    EXPECT_EQ(dictionary::LanguageIndex(), 1);
    EXPECT_EQ(List->SystemName, "Próba Kft.");
    // Three slots: the two summarized zones of the generation document plus the total slot, read
    // below as ZoneTotal(2).
    EXPECT_EQ(List->SlotCount, 3);
    // COSTCENTER 21 + EXTENSION 9 + DURATION 4 + COST 8 bytes.
    EXPECT_EQ(List->RecordLength, 42);
    ASSERT_EQ(List->LevelCount(), 2);

    // Header fields at their offsets.
    EXPECT_DOUBLE_EQ(List->Header.PeriodFirst, dictionary::EncodeDate(2013, 3, 1));
    EXPECT_DOUBLE_EQ(List->Header.PeriodLast, dictionary::EncodeDate(2013, 3, 31));

    // Records by position, through both read sets independently.
    List->ReadItemRecord(List->Display, 3);
    const auto output = List->NewReadSet();
    List->ReadItemRecord(*output, 0);
    EXPECT_EQ(List->Display.DataRecord->FieldValueAsString("COSTCENTER"), "Értékesítés");
    // DURATION 3600 is shown as a duration, "1:00:00".
    EXPECT_EQ(List->Display.DataRecord->FieldValueAsString("DURATION"), "1:00:00");
    EXPECT_EQ(output->DataRecord->FieldValueAsString("EXTENSION"), "201");
    EXPECT_DOUBLE_EQ(output->DataRecord->FieldValueAsFloat("COST"), 12.5);

    // Level 0: Pénzügy covers extension groups 1..2, Értékesítés 3..3.
    struct TEntry { int Level, Entry; const char *Key, *KeyName; int First, Last, Piece; };
    // Entry numbers start at 1. First and Last are a member range: for level 0 it counts extension
    // groups, for level 1 it counts records. Piece is the call count in slot 2, the total slot.
    const TEntry entries[] = {
        {0, 1, "Pénzügy", "COSTCENTER", 1, 2, 3},
        {0, 2, "Értékesítés", "COSTCENTER", 3, 3, 1},
        {1, 1, "201", "EXTENSION", 1, 2, 2},
        {1, 2, "202", "EXTENSION", 3, 3, 1},
        {1, 3, "301", "EXTENSION", 4, 4, 1},
    };
    // Before any entry is read, RecNo holds each level's entry count: 2 cost centres and 3
    // extensions.
    EXPECT_EQ(List->Display.ControlBreaks[0]->RecNo, 2);
    EXPECT_EQ(List->Display.ControlBreaks[1]->RecNo, 3);
    for (const auto &e : entries) {
        List->ReadBreakRecord(List->Display, e.Level, e.Entry);
        const auto &level = *List->Display.ControlBreaks[std::size_t(e.Level)];
        EXPECT_EQ(level.FieldValueAsString(e.KeyName), e.Key) << e.Level << "/" << e.Entry;
        EXPECT_EQ(level.First, e.First) << e.Level << "/" << e.Entry;
        EXPECT_EQ(level.Last, e.Last) << e.Level << "/" << e.Entry;
        EXPECT_EQ(level.Counters(2).Piece, e.Piece) << e.Level << "/" << e.Entry;
    }

    // Zone totals summed by hand from the four calls.
    const auto zone0 = List->ZoneTotal(0), zone1 = List->ZoneTotal(1), total = List->ZoneTotal(2);
    EXPECT_EQ(zone0.Piece, 2);
    EXPECT_EQ(zone0.Duration, 3665);
    EXPECT_DOUBLE_EQ(zone0.Cost, 113.25);
    EXPECT_EQ(zone1.Piece, 2);
    EXPECT_EQ(zone1.CalcDur, 130);
    EXPECT_DOUBLE_EQ(zone1.ReadInCost, 31.5);
    EXPECT_EQ(total.Piece, 4);
    EXPECT_EQ(total.Duration, 3800);
    EXPECT_EQ(total.Impulse, 14);
    EXPECT_DOUBLE_EQ(total.Cost, 145.5);
    EXPECT_EQ(total.RingTime, 20);

    // The modules now hold the list's documents.
    EXPECT_EQ(Modules->ListType.ListKind(), "detailed");
    EXPECT_EQ(platform::AttributeText(Modules->ListCondition.ListCondition.Root(), "startdate"), "0/-1/1");
    EXPECT_EQ(Modules->TarvilexData.SchemaFieldType("COST"), "money");
    EXPECT_EQ(Modules->ListFields.SummarizedZoneCount(), 2);
}

TEST_F(OpenList, SummaryAndEmptyLists)
{
    fixtures::TListOptions summary;
    summary.Kind = "summary";
    summary.Levels = 1;
    ASSERT_TRUE(List->OpenListFile(Write("summary.TarvilexList", summary)));
    EXPECT_FALSE(List->IsDetailed());
    // Three distinct (cost centre, extension) keys; counter block 3 x 36 + 21 + 9.
    EXPECT_EQ(List->Header.RecordCount, 3);
    EXPECT_EQ(List->RecordLength, 138);
    // Record 0 is extension 201: its two calls in the total slot, and in zone 1 only the 2.25 of
    // the second call.
    List->ReadItemRecord(List->Display, 0);
    EXPECT_EQ(List->Display.CollectRecord->FieldValueAsString("EXTENSION"), "201");
    EXPECT_EQ(List->Display.CollectRecord->Counters(2).Piece, 2);
    EXPECT_DOUBLE_EQ(List->Display.CollectRecord->Counters(1).Cost, 2.25);
    ASSERT_EQ(List->LevelCount(), 1);
    // Level 0 entry 1 (Pénzügy) covers summary records 1..2, the keys 201 and 202.
    List->ReadBreakRecord(List->Display, 0, 1);
    EXPECT_EQ(List->Display.ControlBreaks[0]->First, 1);
    EXPECT_EQ(List->Display.ControlBreaks[0]->Last, 2);

    const std::string empty = Folder.File("empty.TarvilexList");
    // Written with default options and no calls. There are no records and no read stream, and no
    // format directory is worked out.
    fixtures::WriteList(empty, {}, {});
    ASSERT_TRUE(List->OpenListFile(empty));
    EXPECT_FALSE(List->HasRecords());
    EXPECT_FALSE(List->Display.Stream);
    EXPECT_FALSE(List->Display.Stream);
    EXPECT_TRUE(List->ListFormatDirectory.empty());
}

TEST_F(OpenList, SamePathTwiceDoesNothingAnotherSpellingReloads)
{
    // Opening a file opens and loads the list found at that path.
    const std::string path = Write("a.TarvilexList");
    ASSERT_TRUE(List->OpenListFile(path));
    // Opening the same path text again returns false and keeps the list.
    EXPECT_FALSE(List->OpenListFile(path));
    // The comparison is on the path text: "./" names the same file, yet it reloads and is stored
    // as given.
    const std::string other = Folder.Path() + "./a.TarvilexList";
    EXPECT_TRUE(List->OpenListFile(other));
    EXPECT_EQ(List->FileName, other);
}

TEST_F(OpenList, FormatDirectoryAndScreenFormat)
{
    const std::string userDir = Folder.File("user");
    // The format folder takes only the first 38 characters of the list file name.
    const std::string name40 = "Hivasok_koltseghelyenkent_es_melleken__XY";   // 41 characters
    const std::string folder = userDir + "/Formats.Dir/" + name40.substr(0, 38);
    std::filesystem::create_directories(folder);
    fixtures::TListOptions o;
    o.UserDir = userDir;
    o.ListFileName = name40;
    // Two of the three carried formats are screen formats; the print format is passed over.
    o.Formats = "<f1><listformat name=\"first\" formattype=\"screen\"/></f1>"
                "<f2><listformat name=\"print\" formattype=\"normal\"/></f2>"
                "<f3><listformat name=\"second\" formattype=\"screen\"/></f3>";
    ASSERT_TRUE(List->OpenListFile(Write("f.TarvilexList", o)));
    EXPECT_EQ(List->ListFormatDirectory, folder);
    // The last carried screen format wins while there is no Screen.XML.
    platform::TXmlDocument screen = document::LoadScreenFormat(*List, *Modules);
    EXPECT_EQ(platform::AttributeText(screen.Root(), "name"), "second");

    // A "_2" child with a control-break width is added so the save can be recognised in
    // Screen.XML.
    screen.Root().append_child("_2").append_attribute("controlbreakwidth").set_value("300");
    document::SaveScreenFormat(screen, *List);
    const std::string saved = testsupport::ReadFile(folder + "/Screen.XML");
    EXPECT_NE(saved.find("controlbreakwidth=\"300\""), std::string::npos) << saved;

    // Now Screen.XML is there and wins over the carried formats.
    ASSERT_TRUE(List->OpenListFile(Write("g.TarvilexList", o)));
    EXPECT_EQ(platform::AttributeText(document::LoadScreenFormat(*List, *Modules).Root().child("_2"), "controlbreakwidth"),
              "300");
    // A Screen.XML that cannot be read is ignored: the carried one stands in.
    testsupport::WriteFile(folder + "/Screen.XML", "<listformat");
    EXPECT_EQ(platform::AttributeText(document::LoadScreenFormat(*List, *Modules).Root(), "name"), "second");

    // A user folder that exists without the format folder: nothing is written there.
    fixtures::TListOptions bare = o;
    bare.ListFileName = "Other";
    ASSERT_TRUE(List->OpenListFile(Write("i.TarvilexList", bare)));
    EXPECT_EQ(List->ListFormatDirectory, userDir + "/Formats.Dir/Other");
    document::SaveScreenFormat(document::LoadScreenFormat(*List, *Modules), *List);
    EXPECT_FALSE(platform::DirectoryExists(List->ListFormatDirectory));

    // A user folder of another machine ("C:\..."): the per-user data folder
    // stands in, created on the first save.
    fixtures::TListOptions plain;
    ASSERT_TRUE(List->OpenListFile(Write("h.TarvilexList", plain)));
    const std::string own = platform::UserDataFolder() + "/Formats.Dir/" + plain.ListFileName.substr(0, 38);
    EXPECT_EQ(List->ListFormatDirectory, own);
    screen = document::LoadScreenFormat(*List, *Modules);
    EXPECT_EQ(platform::AttributeText(screen.Root(), "formattype"), "screen");
    EXPECT_EQ(platform::AttributeText(screen.Root(), "language"), std::to_string(List->Language));
    document::SaveScreenFormat(screen, *List);
    EXPECT_TRUE(platform::FileExists(own + "/Screen.XML"));
}

namespace {

// Little-endian read at a byte offset. The caller keeps offset + 4 within the bytes.
std::int32_t Int32At(const std::string &bytes, std::size_t offset)
{
    return platform::ReadLE32(reinterpret_cast<const std::uint8_t *>(bytes.data() + offset));
}

// Little-endian write over 4 existing bytes. The caller keeps offset + 4 within the bytes.
void PutInt32(std::string &bytes, std::size_t offset, std::int32_t value)
{
    platform::WriteLE32(reinterpret_cast<std::uint8_t *>(bytes.data() + offset), value);
}

// Little-endian write over 8 existing bytes. The caller keeps offset + 8 within the bytes.
void PutDouble(std::string &bytes, std::size_t offset, double value)
{
    platform::WriteLEDouble(reinterpret_cast<std::uint8_t *>(bytes.data() + offset), value);
}

struct TLayout {
    // L1 and L2 are the lengths of the first text and the remark. X is the generation document's
    // length. P0, Level0, Level1 and Totals are where the records, the two break levels and the
    // zone totals start. Size is the file length.
    std::size_t L1, L2, X, P0, Level0, Level1, Totals, Size;
};

// Offsets of the good fixture, from its own length fields.
TLayout LayoutOf(const std::string &bytes)
{
    TLayout l{};
    // The document length sits at 69 and the first text's length at 73. The first text follows at
    // 77, then the remark's length, then the remark from 81 + L1. The document starts after the
    // remark.
    l.L1 = std::size_t(Int32At(bytes, 73));
    l.L2 = std::size_t(Int32At(bytes, 77 + l.L1));
    l.X = std::size_t(Int32At(bytes, 69));
    l.P0 = 81 + l.L1 + l.L2 + l.X;
    // Four records of 42 bytes each, then a block per level. Each block is a 4-byte entry count
    // followed by entries of First and Last (8 bytes), three counter slots of 36 bytes and the
    // key: 21 bytes for cost centre, 9 for extension. This holds only for the default fixture.
    l.Level0 = l.P0 + 4 * 42;
    l.Level1 = l.Level0 + 4 + 2 * (8 + 3 * 36 + 21);
    l.Totals = l.Level1 + 4 + 3 * (8 + 3 * 36 + 9);
    l.Size = bytes.size();
    return l;
}

void ReplaceInDocument(std::string &bytes, const TLayout &, const std::string &from, const std::string &to)
{
    // An ASSERT here ends only this helper. The test goes on, and the unchanged file is then
    // expected to be refused.
    ASSERT_TRUE(fixtures::ReplaceInGeneration(bytes, from, to)) << from;
}

struct TCorruption {
    const char *Name;
    void (*Apply)(std::string &bytes, const TLayout &l);
    // The case passes only if the error message contains this fragment as well as the file's path.
    const char *Reason;   // part of the message
};

// Each case damages a copy of the good file. The generation time is at 41, the record count at 49,
// the first and last day of the period at 53 and 61. 2958466 is the day after 9999-12-31, and
// -693594 is the day before 0001-01-01.
const TCorruption kCorruptions[] = {
    {"shorter than the header", [](std::string &b, const TLayout &) { b.resize(50); }, "container header"},
    {"cut in the first length", [](std::string &b, const TLayout &) { b.resize(75); }, "first text"},
    {"negative record count", [](std::string &b, const TLayout &) { PutInt32(b, 49, -1); }, "record count is negative"},
    {"negative document length", [](std::string &b, const TLayout &) { PutInt32(b, 69, -5); }, "negative"},
    {"document longer than the file", [](std::string &b, const TLayout &) { PutInt32(b, 69, 0x7fffffff); },
     "generation document does not fit"},
    {"negative first text", [](std::string &b, const TLayout &) { PutInt32(b, 73, -1); }, "first text is negative"},
    {"remark longer than the file", [](std::string &b, const TLayout &l) { PutInt32(b, 77 + l.L1, 1 << 30); },
     "remark does not fit"},
    {"document not XML", [](std::string &b, const TLayout &l) { b[81 + l.L1 + l.L2] = '{'; }, "not valid XML"},
    {"unknown column",
     [](std::string &b, const TLayout &l) {
         // The 7 characters of `<c id="` are skipped and the 9 letters of EXTENSION replaced by 9
         // others, so no length field changes.
         const auto at = b.find("<c id=\"EXTENSION\"", 81 + l.L1 + l.L2);
         b.replace(at + 7, 9, "EXTENSIOX");
     },
     "ListFieldsModuleUnit: Invalid field! EXTENSIOX"},
    {"more records than the file holds", [](std::string &b, const TLayout &) { PutInt32(b, 49, 1000); }, "record area"},
    {"cut in the record area", [](std::string &b, const TLayout &l) { b.resize(l.P0 + 100); }, "record area"},
    {"cut before a level count", [](std::string &b, const TLayout &l) { b.resize(l.Level0 + 2); }, "entry count of control-break level 0"},
    {"cut in a level", [](std::string &b, const TLayout &l) { b.resize(l.Level0 + 100); }, "entries of control-break level 0"},
    {"negative level count", [](std::string &b, const TLayout &l) { PutInt32(b, l.Level1, -3); }, "level 1 is negative"},
    {"level count past the end", [](std::string &b, const TLayout &l) { PutInt32(b, l.Level1, 1000000); }, "entries of control-break level 1"},
    {"cut in the zone totals", [](std::string &b, const TLayout &l) { b.resize(l.Size - 10); }, "zone totals"},
    // Lengths from the schema are checked against the file before any record is built.
    {"string of 1,000,000,000 bytes",
     [](std::string &b, const TLayout &l) { ReplaceInDocument(b, l, "length=\"20\"", "length=\"1000000000\""); },
     "does not fit in the file"},
    {"string of 2147483647 bytes",
     [](std::string &b, const TLayout &l) { ReplaceInDocument(b, l, "length=\"20\"", "length=\"2147483647\""); },
     "does not fit in the file"},
    {"generation time NaN", [](std::string &b, const TLayout &) { PutDouble(b, 41, std::nan("")); },
     "generation time is no date between the years 1 and 9999"},
    {"first day infinite", [](std::string &b, const TLayout &) { PutDouble(b, 53, HUGE_VAL); }, "first day of the period"},
    {"last day in the year 10000", [](std::string &b, const TLayout &) { PutDouble(b, 61, 2958466.0); },
     "last day of the period"},
    {"first day before the year 1", [](std::string &b, const TLayout &) { PutDouble(b, 53, -693594.0); },
     "first day of the period"},
    // What the views read of the list type must be readable when it opens.
    {"break key visible not a boolean",
     [](std::string &b, const TLayout &l) { ReplaceInDocument(b, l, "visible=\"true\"", "visible=\"maybe\""); },
     "the list type cannot be shown"},
};

}  // namespace

TEST_F(OpenList, BrokenFilesAreRefusedAndTheOpenListStays)
{
    const std::string goodPath = Write("good.TarvilexList");
    const std::string good = testsupport::ReadFile(goodPath);
    const TLayout layout = LayoutOf(good);
    // The zone totals must end the file: three slots of 36 bytes after Totals.
    ASSERT_EQ(layout.Totals + 3 * 36, layout.Size) << "the fixture's layout is not the one worked out here";

    // A summary list in language 0 is opened first. The good fixture's language is 1, so a failed
    // open that switched the language would show.
    fixtures::TListOptions summary;
    summary.Kind = "summary";
    summary.Levels = 1;
    summary.Language = 0;
    const std::string openPath = Write("open.TarvilexList", summary);
    ASSERT_TRUE(List->OpenListFile(openPath));

    for (const auto &c : kCorruptions) {
        std::string bytes = good;
        c.Apply(bytes, layout);
        // Each file is named by its case's index, so every message must name its own file.
        const std::string path = Folder.File(std::string("broken-") + std::to_string(&c - kCorruptions) + ".TarvilexList");
        testsupport::WriteFile(path, bytes);
        try {
            // A normal return is a failure. An exception of another type escapes and fails the
            // whole test.
            List->OpenListFile(path);
            ADD_FAILURE() << c.Name << ": opened";
        } catch (const document::TOpenListError &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << c.Name << ": " << message;
            EXPECT_NE(message.find(c.Reason), std::string::npos) << c.Name << ": " << message;
        }
        // The summary list is still open and readable, its documents in place.
        EXPECT_EQ(List->FileName, openPath) << c.Name;
        EXPECT_EQ(Modules->ListType.ListKind(), "summary") << c.Name;
        EXPECT_EQ(dictionary::LanguageIndex(), 0) << c.Name;
        List->ReadItemRecord(List->Display, 2);
        EXPECT_EQ(List->Display.CollectRecord->FieldValueAsString("EXTENSION"), "301") << c.Name;
    }
    // The unknown-column error is also written to the log, not only thrown.
    EXPECT_NE(Log(Folder).find("ListFieldsModuleUnit: Invalid field! EXTENSIOX"), std::string::npos);
}

TEST_F(OpenList, MissingFileIsRefused)
{
    EXPECT_THROW(List->OpenListFile(Folder.File("none.TarvilexList")), document::TOpenListError);
    // Nothing was open before, and a refused open leaves the file name empty.
    EXPECT_TRUE(List->FileName.empty());
}

// The bundled samples, as the build wrote them.
TEST_F(OpenList, EverySampleKindOpens)
{
    struct TSample { const char *File, *Kind; bool Records; int Levels; };
    const TSample samples[] = {
        {"Detailed.TarvilexList", "detailed", true, 2},
        {"Summary.TarvilexList", "summary", true, 1},
        {"Statistics.TarvilexList", "statistics", true, 0},
        {"Empty.TarvilexList", "detailed", false, 0},
    };
    for (const auto &s : samples) {
        // TARVILEX_BIN_DIR comes from the build. The samples are opened one after another into the
        // same list.
        const std::string path = std::string(TARVILEX_BIN_DIR) + "/samples/" + s.File;
        ASSERT_TRUE(List->OpenListFile(path)) << s.File;
        EXPECT_EQ(List->ListKind, s.Kind) << s.File;
        EXPECT_EQ(List->HasRecords(), s.Records) << s.File;
        if (!s.Records) continue;
        EXPECT_EQ(List->LevelCount(), s.Levels) << s.File;
        EXPECT_FALSE(List->ListTitle.empty()) << s.File;
        // The total slot's call count equals the sum over the zones, and the
        // last record and the last entry of every level can be read.
        int zoneCalls = 0;
        // Every slot but the last is a zone; the last one holds the totals.
        for (int z = 0; z + 1 < List->SlotCount; ++z) zoneCalls += List->ZoneTotal(z).Piece;
        EXPECT_EQ(List->ZoneTotal(List->SlotCount - 1).Piece, zoneCalls) << s.File;
        List->ReadItemRecord(List->Display, List->Header.RecordCount - 1);
        for (int level = 0; level < List->LevelCount(); ++level) {
            const auto &breakLevel = *List->Display.ControlBreaks[std::size_t(level)];
            // RecNo holds the level's entry count, so this reads the last entry.
            List->ReadBreakRecord(List->Display, level, breakLevel.RecNo);
            EXPECT_LE(breakLevel.First, breakLevel.Last) << s.File << " level " << level;
        }
    }
}

// A statistics list type names the zones its grid shows by boolean flags: a
// list without them cannot be shown and is refused at open, as a corrupt one.
TEST_F(OpenList, StatisticsFlagsAreReadWhenTheListOpens)
{
    fixtures::TListOptions statistics;
    statistics.Kind = "statistics";
    statistics.Levels = 0;
    const std::string bare = Write("bare.TarvilexList", statistics);
    try {
        List->OpenListFile(bare);
        ADD_FAILURE() << "a statistics list without zone flags opened";
    } catch (const TOpenListError &e) {
        // The message starts with the path, then the reason. The file name stays empty, since
        // nothing was open before.
        EXPECT_NE(std::string(e.what()).find(bare + ": the list type cannot be shown"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(List->FileName.empty());

    // Two of the three flags are "True", so the grid shows two zone columns.
    statistics.Replacements = {{"type=\"statistics\"", "type=\"statistics\" codeT=\"True\" code0=\"False\" code1=\"True\""}};
    ASSERT_TRUE(List->OpenListFile(Write("flags.TarvilexList", statistics)));
    EXPECT_EQ(Modules->ListType.StatisticsZoneColumnCount(List->SlotCount), 2);
}

TEST_F(OpenList, HugeLanguageIndexSelectsTheLastPart)
{
    fixtures::TListOptions options;
    // An index far past the title's two parts selects the last part, "Calls". The global index
    // keeps the value as given.
    options.Language = 2147483647;
    ASSERT_TRUE(List->OpenListFile(Write("lang.TarvilexList", options)));
    EXPECT_EQ(List->ListTitle, "Calls");
    EXPECT_EQ(dictionary::LanguageIndex(), 2147483647);
}

// A summary entry whose member range leaves its level (or the records) is
// refused where it is read, naming the file: the output plan never walks it.
TEST_F(OpenList, SummaryEntriesOutsideTheirLevelAreRefused)
{
    const std::string good = testsupport::ReadFile(Write("good.TarvilexList"));
    const TLayout l = LayoutOf(good);
    // Two cost centres over three extension groups over four calls.
    ASSERT_EQ(Int32At(good, l.Level0), 2);
    ASSERT_EQ(Int32At(good, l.Level1), 3);
    // An entry is 137 bytes in level 0 and 125 in level 1. First is at offset 0 of an entry and
    // Last at offset 4.
    const std::size_t entry0 = 8 + 3 * 36 + 21, entry1 = 8 + 3 * 36 + 9;
    struct TCase {
        const char *Name;
        std::size_t Offset;
        std::int32_t Value;
    } cases[] = {
        {"first of level 0 is INT_MIN", l.Level0 + 4, INT32_MIN},
        {"last of level 0 past level 1", l.Level0 + 4 + entry0 + 4, 4},
        {"last of level 1 is INT_MAX", l.Level1 + 4 + 2 * entry1 + 4, INT32_MAX},
        {"last of level 1 past the records", l.Level1 + 4 + 2 * entry1 + 4, 5},
        {"last before first", l.Level1 + 4 + 4, -7},
    };
    for (const TCase &c : cases) {
        std::string bytes = good;
        PutInt32(bytes, c.Offset, c.Value);
        const std::string path = Folder.File(std::string("range-") + std::to_string(&c - cases) + ".TarvilexList");
        testsupport::WriteFile(path, bytes);
        // Opening passes because entries are read only when needed. Building the job's output plan
        // at level 0 walks them and throws.
        ASSERT_TRUE(List->OpenListFile(path)) << c.Name;   // opening reads no entry
        platform::TXmlDocument format;
        format.LoadFromText("<listformat formattype=\"csv\" level=\"0\"><page><item><COST/></item></page></listformat>");
        try {
            document::TOutputJob job(*List, format);
            ADD_FAILURE() << c.Name << ": an output plan was built";
        } catch (const TOpenListError &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << c.Name << ": " << message;
            EXPECT_NE(message.find("member range"), std::string::npos) << c.Name << ": " << message;
            EXPECT_NE(message.find(std::to_string(c.Value)), std::string::npos) << c.Name << ": " << message;
        }
    }
    // Entries outside their level are refused as well.
    const auto set = List->NewReadSet();
    // Level 0 of the last file is intact and has entries 1..2, so 0, 3 and INT_MIN are all outside
    // it.
    for (std::int64_t entry : {0LL, 3LL, -2147483648LL})
        EXPECT_THROW(List->ReadBreakRecord(*set, 0, entry), TOpenListError) << entry;
}

// A carried screen format with a width that is no number is ignored for its
// depth and logged; the depth starts afresh from the window's own values.
TEST_F(OpenList, UnreadableScreenWidthsAreIgnoredAndLogged)
{
    fixtures::TListOptions o;
    // The height "1.5" is not a whole number, so this screen format is dropped for depth 2.
    o.Formats = "<f><listformat name=\"s\" formattype=\"screen\"><_2 controlbreakwidth=\"250\">"
                "<column0 width=\"60\"/><controlbreak0 height=\"1.5\"/></_2></listformat></f>";
    ASSERT_TRUE(List->OpenListFile(Write("s.TarvilexList", o)));
    platform::TXmlDocument screen = document::LoadScreenFormat(*List, *Modules);
    document::TScreenFormat format(screen);
    const document::TScreenLayout current{180, {70, 80}, {90, 95}, {}};
    // Apply gives nothing and rebuilds the "_2" node from the current window's values: width 180
    // and first break height 90.
    EXPECT_FALSE(format.Apply(2, current).has_value());
    EXPECT_NE(Log(Folder).find("ScreenFormatUnit: Screen format ignored: '1.5'"), std::string::npos) << Log(Folder);
    const pugi::xml_node depth = screen.Root().child("_2");
    EXPECT_EQ(platform::AttributeText(depth, "controlbreakwidth"), "180");
    EXPECT_EQ(platform::AttributeText(depth.child("controlbreak0"), "height"), "90");
    // Rebuilt, it is read like any other.
    const auto stored = format.Apply(2, current);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->ColumnWidths.at(1), 80);
}
