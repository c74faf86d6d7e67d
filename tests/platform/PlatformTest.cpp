/*
 * Checks the platform layer against known bytes and texts: code page conversion between
 * single-byte pages and UTF-8, XML loading and saving in the declared encoding, attribute
 * conversions, file and memory streams with their error messages, atomic file replacement and path
 * helpers. Each test works on its own temporary folder from testsupport, which is removed when the
 * test ends, so tests share no files. File contents are checked byte for byte through
 * testsupport::ReadFile.
 */
#include "platform/CodePageUnit.h"
#include "platform/FileUnit.h"
#include "platform/StreamUnit.h"
#include "platform/XmlDocumentUnit.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace platform;

TEST(CodePage, Windows1250RoundTrip)
{
    const TCodePage page("WINDOWS-1250");
    // "Árvíztűrő" in Windows-1250 bytes, worked from the code chart.
    const std::string bytes = "\xC1rv\xEDzt\xFBr\xF5";
    EXPECT_EQ(page.Decode(bytes), "Árvíztűrő");
    EXPECT_EQ(page.Encode("Árvíztűrő"), bytes);
    EXPECT_EQ(page.Encode("a€b"), "a\x80" "b");       // the euro sign is 0x80 there
    EXPECT_EQ(page.Encode("a\xE4\xB8\xAD" "b"), "a?b");  // a CJK character has no byte
}

// Texts of every length up to three words, with one letter above 0x7F at
// every place: both directions find it, wherever the words are cut.
TEST(CodePage, ALetterAboveAsciiIsFoundAtAnyPlace)
{
    const TCodePage page("WINDOWS-1250");
    // Length 0 checks that an empty text passes through both directions unchanged.
    for (std::size_t length = 0; length <= 24; ++length) {
        const std::string plain(length, 'a');
        EXPECT_TRUE(IsAscii(plain)) << length;
        EXPECT_EQ(page.Decode(plain), plain);
        EXPECT_EQ(page.Encode(plain), plain);
        for (std::size_t at = 0; at < length; ++at) {
            std::string bytes = plain;
            // Windows-1250 holds á in one byte, while UTF-8 needs two (C3 A1). For length 3 and
            // position 1 this gives bytes "a\xE1a" and utf8 "a\xC3\xA1a", so the two strings
            // differ in length after the letter.
            bytes[at] = '\xE1';   // á
            EXPECT_FALSE(IsAscii(bytes)) << length << " " << at;
            std::string utf8 = plain;
            utf8.replace(at, 1, "á");
            EXPECT_EQ(page.Decode(bytes), utf8) << length << " " << at;
            EXPECT_EQ(page.Encode(utf8), bytes) << length << " " << at;
        }
    }
}

TEST(Xml, DeclaredEncodingIsHonouredBothWays)
{
    // ő is 0xF5 in ISO-8859-2; € has no code there and must survive as a reference.
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?>"
                             "<words><_Total language0=\"\xD6sszesen\" language1=\"Total\"/></words>";
    TXmlDocument doc;
    doc.LoadFromText(text);
    EXPECT_EQ(AttributeText(doc.Root().child("_Total"), "language0"), "Összesen");
    // A missing attribute reads as an empty text rather than throwing.
    EXPECT_EQ(AttributeText(doc.Root().child("_Total"), "missing"), "");
    doc.Root().child("_Total").attribute("language1").set_value("x\xE2\x82\xAC" "y");  // x€y
    const std::string saved = doc.SaveToText();
    // rfind with position 0 matches only at the start, so the saved text must begin with the
    // declaration it was loaded with.
    EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?>", 0), 0u) << saved;
    EXPECT_NE(saved.find("language0=\"\xD6sszesen\""), std::string::npos) << saved;
    // € is U+20AC, decimal 8364. With no byte in the page, it must be written as a numeric
    // character reference.
    EXPECT_NE(saved.find("x&#8364;y"), std::string::npos) << saved;
    TXmlDocument back;
    back.LoadFromText(saved);
    EXPECT_EQ(AttributeText(back.Root().child("_Total"), "language1"), "x€y");
}

TEST(Xml, ElementOrderAndParseErrors)
{
    TXmlDocument doc;
    doc.LoadFromText("<r b=\"2\" a=\"1\"><z/><y/></r>");
    EXPECT_EQ(ElementXml(doc.Root()), "<r b=\"2\" a=\"1\"><z/><y/></r>");
    EXPECT_THROW(doc.LoadFromText("<r><unclosed></r>"), TXmlError);
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_THROW(doc.LoadFromText(""), TXmlError);
    EXPECT_THROW(doc.LoadFromText("{?xml version=\"1.0\"?><r/>"), TXmlError);   // stray text
    EXPECT_THROW(doc.LoadFromText("<r/><s/>"), TXmlError);
    // Without a declaration the text is taken as UTF-8, and a lone 0xF3 byte is not valid UTF-8.
    EXPECT_THROW(doc.LoadFromText("<r a=\"\xF3\"/>"), TXmlError);                // not UTF-8, none declared
}

TEST(Xml, ConversionsOfAttributes)
{
    TXmlDocument doc;
    doc.LoadFromText("<r t=\"TRUE\" f=\"false\" n=\"2\" z=\"0\" bad=\"yes\" i=\"-17\" x=\"1.5\"/>");
    const auto r = doc.Root();
    EXPECT_TRUE(AttributeAsBoolean(r, "t"));
    EXPECT_FALSE(AttributeAsBoolean(r, "f"));
    // Any nonzero integer reads as true and zero as false. Words other than true and false, like
    // "yes", throw.
    EXPECT_TRUE(AttributeAsBoolean(r, "n"));
    EXPECT_FALSE(AttributeAsBoolean(r, "z"));
    EXPECT_THROW(AttributeAsBoolean(r, "bad"), TConversionError);
    EXPECT_THROW(AttributeAsBoolean(r, "missing"), TConversionError);
    EXPECT_EQ(AttributeAsInteger(r, "i"), -17);
    EXPECT_THROW(AttributeAsInteger(r, "x"), TConversionError);
    EXPECT_THROW(AttributeAsInteger(r, "missing"), TConversionError);
    EXPECT_EQ(ElementChildCount(r), 0);
    EXPECT_THROW(ElementChild(r, 0), std::out_of_range);
}

TEST(FileStream, WindowedReadsAndReadErrors)
{
    testsupport::TTempFolder folder;
    std::string bytes(200000, '\0');
    // Byte i holds i * 7 cut to eight bits, so neighbouring offsets hold different bytes and a
    // misplaced read shows.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    testsupport::WriteFile(folder.File("f.bin"), bytes);
    TFileStream stream(folder.File("f.bin"), TFileStream::TMode::Read);
    EXPECT_EQ(stream.Size(), 200000);
    char got[10];
    // 65530 reads through offset 65536, 199990 reads the last ten bytes, and 100 seeks backwards
    // after them.
    for (std::int64_t pos : {0LL, 65530LL, 199990LL, 100LL}) {  // across the window edge and back
        stream.Seek(pos);
        stream.ReadBuffer(got, 10);
        EXPECT_EQ(std::string(got, 10), bytes.substr(std::size_t(pos), 10)) << pos;
    }
    stream.Seek(199995);
    // Only five bytes remain after 199995, so a ten-byte read must throw.
    EXPECT_THROW(stream.ReadBuffer(got, 10), TStreamError);
    EXPECT_THROW(TFileStream(folder.File("missing"), TFileStream::TMode::Read), TStreamError);
}

// A failed read says why: the file ended early, or the system's reason; never
// the "Success" of an errno nobody set.
TEST(FileStream, ReadErrorsNameTheirCause)
{
    testsupport::TTempFolder folder;
    const std::string path = folder.File("f.bin");
    std::vector<char> got(100000);
    struct TCase {
        const char *Name;
        std::size_t Count;
    } cases[] = {{"windowed read", 10}, {"large read", got.size()}};
    for (const TCase &c : cases) {
        // Rewritten on every pass because the pass before cut the file to 50000 bytes.
        testsupport::WriteFile(path, std::string(200000, 'x'));
        TFileStream stream(path, TFileStream::TMode::Read);
        ASSERT_EQ(::truncate(path.c_str(), 50000), 0);   // cut short after it was opened
        // 60000 lies past the cut end of 50000, so no byte of the read exists.
        stream.Seek(60000);
        try {
            stream.ReadBuffer(got.data(), c.Count);
            ADD_FAILURE() << c.Name << ": read past the end";
        } catch (const TStreamError &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("unexpected end of file"), std::string::npos) << c.Name << ": " << message;
            EXPECT_NE(message.find(path), std::string::npos) << c.Name << ": " << message;
            EXPECT_EQ(message.find("Success"), std::string::npos) << c.Name << ": " << message;
        }
    }
    // Only regular files are read: a folder or a FIFO is refused at once,
    // without waiting for a writer.
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    // folder.Path() ends in "/", and the message must quote the path exactly as given.
    for (const std::string &path : {folder.Path(), folder.File("fifo")}) {
        try {
            TFileStream stream(path, TFileStream::TMode::Read);
            ADD_FAILURE() << path << " opened";
        } catch (const TStreamError &e) {
            EXPECT_NE(std::string(e.what()).find(path + ": not a regular file"), std::string::npos) << e.what();
        }
    }
    // Three bytes are one short of the four that ReadInt32 needs.
    TMemoryStream memory(std::vector<std::uint8_t>(3));
    try {
        memory.ReadInt32();
        ADD_FAILURE() << "4 bytes read from 3";
    } catch (const TStreamError &e) {
        EXPECT_NE(std::string(e.what()).find("end of data"), std::string::npos) << e.what();
    }
}

TEST(FileStream, WritesLittleEndianAndSeeksBack)
{
    testsupport::TTempFolder folder;
    {
        TFileStream out(folder.File("o.bin"), TFileStream::TMode::Create);
        // Seeking back to 0 and writing -2 overwrites only the first four bytes and keeps the
        // double. The file holds FE FF FF FF, then 1.0 as the little-endian bytes 00 00 00 00 00
        // 00 F0 3F: twelve bytes in all.
        out.WriteInt32(0x01020304);
        out.WriteDouble(1.0);
        out.Seek(0);
        out.WriteInt32(-2);
        out.Flush();
    }
    EXPECT_EQ(testsupport::ReadFile(folder.File("o.bin")),
              std::string("\xFE\xFF\xFF\xFF" "\x00\x00\x00\x00\x00\x00\xF0\x3F", 12));
}

TEST(AtomicWrite, ReplacesWholeFileAndFailsCleanly)
{
    testsupport::TTempFolder folder;
    const std::string target = folder.File("Screen.XML");
    testsupport::WriteFile(target, "old");
    // The existing file "old" is replaced by the new text as a whole.
    WriteFileAtomically(target, "new text");
    EXPECT_EQ(testsupport::ReadFile(target), "new text");
    // A folder that does not exist: the write fails and leaves nothing behind.
    EXPECT_THROW(WriteFileAtomically(folder.File("missing/x.XML"), "x"), TStreamError);
    if (::geteuid() != 0) {  // root writes through any mode
        ::chmod(folder.Path().c_str(), 0500);
        // A folder with mode 0500 lets no new file be created in it, so the write fails and the
        // earlier contents must stay.
        EXPECT_THROW(WriteFileAtomically(target, "lost"), TStreamError);
        ::chmod(folder.Path().c_str(), 0700);
        EXPECT_EQ(testsupport::ReadFile(target), "new text");
    }
}

TEST(Paths, NamesAndExtensions)
{
    // Only a dot in the last path part counts, so the ".c" of the folder "b.c" is ignored and
    // "noext" has none.
    EXPECT_EQ(ExtractFileExt("/a/b.c/list.TarvilexList"), ".TarvilexList");
    EXPECT_EQ(ExtractFileExt("/a/b.c/noext"), "");
    EXPECT_EQ(ChangeFileExt("/p/TarvilexViewer", ".LOG"), "/p/TarvilexViewer.LOG");
    // Backslashes become slashes, and the drive letter and case are kept.
    EXPECT_EQ(NativePath("C:\\TARVILEX\\USERS"), "C:/TARVILEX/USERS");
}
